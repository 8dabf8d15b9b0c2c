#include <cstdio>
int main() { std::puts("zelvuna"); return 0; }
