#pragma once
// A bounded reader and a record writer for MS-NRBF, the binary object-graph format of .NET's
// BinaryFormatter.
//
// The reader takes untrusted bytes and turns them into a plain graph of objects keyed by object id;
// it instantiates nothing and knows no types: callers look the graph up and check names themselves.
// It supports the records that BinaryFormatter writes for classes of primitives, strings and
// single-dimension arrays (class records with member types, metadata reuse, strings, references,
// nulls, single-dimension arrays of primitives and strings) and rejects anything else with a
// one-line error. Forward references are allowed; every reference must resolve by the end record.
// Sizes, counts and nesting depth are limited, so any input finishes quickly in bounded memory.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zelvuna::nrbf {

enum class PrimitiveType : uint8_t {
  Boolean = 1,
  Byte = 2,
  Char = 3,
  Decimal = 5,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  TimeSpan = 12,
  DateTime = 13,
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
  Null = 17,
  String = 18,
};

enum class BinaryType : uint8_t {
  Primitive = 0,
  String = 1,
  Object = 2,
  SystemClass = 3,
  Class = 4,
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,
};

// The type of one class member as the class record states it.
struct MemberInfo {
  std::string name;
  BinaryType type = BinaryType::Primitive;
  PrimitiveType primitive = PrimitiveType::Int32;  // Primitive and PrimitiveArray
  std::string className;                           // SystemClass and Class
  int32_t libraryId = 0;                           // Class

  static MemberInfo Of(std::string name, BinaryType type, PrimitiveType primitive = PrimitiveType::Int32,
                       std::string className = {}) {
    MemberInfo m;
    m.name = std::move(name);
    m.type = type;
    m.primitive = primitive;
    m.className = std::move(className);
    return m;
  }
};

struct ClassInfo {
  std::string name;
  std::vector<MemberInfo> members;
  int32_t libraryId = 0;  // 0 for classes of the core library
};

// A member value or array element: a primitive held as its little-endian bits, a reference to an
// object of the graph, or null.
struct Value {
  enum class Kind : uint8_t { Null, Primitive, Reference };
  Kind kind = Kind::Null;
  PrimitiveType type = PrimitiveType::Null;
  int32_t ref = 0;
  uint64_t bits = 0;

  static Value Null() { return {}; }
  static Value Ref(int32_t id) { return {Kind::Reference, PrimitiveType::Null, id, 0}; }
  static Value Primitive(PrimitiveType type, uint64_t bits) { return {Kind::Primitive, type, 0, bits}; }
  bool IsNull() const { return kind == Kind::Null; }
  bool IsRef() const { return kind == Kind::Reference; }
  bool Is(PrimitiveType t) const { return kind == Kind::Primitive && type == t; }
  int32_t AsInt32() const { return static_cast<int32_t>(static_cast<uint32_t>(bits)); }
  float AsSingle() const;
};

struct Object {
  enum class Kind : uint8_t { Class, String, PrimitiveArray, StringArray };
  Kind kind = Kind::Class;
  int32_t classIndex = -1;                          // Class: index into Graph::classes
  std::vector<Value> values;                        // Class: one per member; arrays: one per element
  std::string text;                                 // String
  PrimitiveType elementType = PrimitiveType::Null;  // PrimitiveArray
};

struct Graph {
  int32_t rootId = 0;
  std::unordered_map<int32_t, Object> objects;
  std::vector<ClassInfo> classes;
  std::map<int32_t, std::string> libraries;

  const Object* Find(int32_t id) const;
  const Object* Root() const { return Find(rootId); }
  const ClassInfo* ClassOf(const Object& object) const;
};

struct Limits {
  size_t maxInputBytes = 64u << 20;
  size_t maxRecords = 1u << 16;
  size_t maxStringBytes = 1u << 20;
  size_t maxArrayLength = 1u << 20;
  size_t maxMembers = 1u << 12;      // members of one class
  size_t maxTotalValues = 1u << 22;  // members, member values and array elements of the whole graph
  int maxDepth = 32;                 // records nested inside member values
};

struct ParseResult {
  std::optional<Graph> graph;  // set on success
  std::string error;           // on failure: what is wrong and at which byte
};

// Reads one stream: header, records, end record, and nothing after it.
ParseResult Parse(std::span<const uint8_t> bytes, const Limits& limits = {});

// Writes records one after the other; the caller lays out the graph. Integers little-endian,
// strings UTF-8 with a 7-bit length prefix, as the format has it.
class Writer {
 public:
  void Header(int32_t rootId);
  void Library(int32_t id, std::string_view name);
  // A class record with its member names and types; `system` for classes of the core library
  // (no library id follows).
  void ClassWithMembersAndTypes(int32_t id, const ClassInfo& info, bool system);
  // A further object of a class whose record was written before as `metadataId`.
  void ClassWithId(int32_t id, int32_t metadataId);
  void Int32(int32_t value);
  void Single(float value);
  void ObjectString(int32_t id, std::string_view text);
  void MemberReference(int32_t id);
  void ObjectNull();
  // A run of `count` nulls inside an array (the short form when it fits in a byte).
  void ObjectNullMultiple(int32_t count);
  void ArraySinglePrimitive(int32_t id, std::span<const int32_t> values);
  // The element records of the string array follow: strings, references or nulls.
  void ArraySingleString(int32_t id, int32_t length);
  void End();

  const std::vector<uint8_t>& Bytes() const { return out_; }
  std::vector<uint8_t> Take() { return std::move(out_); }

 private:
  void Byte(uint8_t b) { out_.push_back(b); }
  void String(std::string_view text);
  void Type(const MemberInfo& member);
  void TypeInfo(const MemberInfo& member);

  std::vector<uint8_t> out_;
};

}  // namespace zelvuna::nrbf
