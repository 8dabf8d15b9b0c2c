#include "data/Veri.hpp"
