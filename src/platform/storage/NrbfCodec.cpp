/*
 * Reads and writes the .NET binary serialization format (MS-NRBF) as a flat graph: objects sit in
 * a table by id, and a nested object is replaced by a reference to its id. Parse runs a Parser
 * once over the bytes: header, then records by recursive descent up to the end record, then a
 * check that each reference has a target. Limits bound the input, the nesting and the counts.
 * Writer emits the same records piece by piece and leaves their order to its caller: header first,
 * a library before the classes that name it, member values right after their class record, End
 * last.
 */
#include "platform/storage/NrbfCodec.hpp"

#include <bit>
#include <cstring>

#include "platform/engine/Utf8.hpp"

namespace zelvuna::nrbf {

namespace {

// The byte that starts each record. The format fixes the values, so they cannot be renumbered;
// types not listed are refused by the parser.
enum RecordType : uint8_t {
  kHeader = 0,
  kClassWithId = 1,
  kSystemClassWithMembersAndTypes = 4,
  kClassWithMembersAndTypes = 5,
  kObjectString = 6,
  kBinaryArray = 7,
  kMemberPrimitiveTyped = 8,
  kMemberReference = 9,
  kObjectNull = 10,
  kMessageEnd = 11,
  kLibrary = 12,
  kObjectNullMultiple256 = 13,
  kObjectNullMultiple = 14,
  kArraySinglePrimitive = 15,
  kArraySingleString = 17,
};

constexpr uint8_t kBinaryArraySingle = 0;

// Size in bytes of the primitive types we read and write; 0 for those we refuse (Char and Decimal
// have variable-length encodings, Null and String are not values of a primitive member).
size_t PrimitiveSize(uint8_t type) {
  switch (static_cast<PrimitiveType>(type)) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::SByte:
      return 1;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16:
      return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single:
      return 4;
    case PrimitiveType::Double:
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime:
      return 8;
    default:
      return 0;
  }
}

// Length of the valid UTF-8 sequence at the start of `s`, or 0 when it is not one (overlong forms,
// surrogates and code points past U+10FFFF included).
size_t ValidSequence(std::span<const uint8_t> s) { return Utf8SequenceLength(s.data(), s.data() + s.size()); }

// Text as .NET decodes it: invalid UTF-8 becomes U+FFFD, one per bad byte.
std::string DecodeUtf8(std::span<const uint8_t> bytes) {
  // Works on a whole sequence at a time and moves on by one byte after a bad one. The bytes 41 FF
  // 42 give "A", U+FFFD and "B", five bytes in all, so the result can be longer than the input.
  std::string out;
  out.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    const size_t n = ValidSequence(bytes.subspan(i));
    if (n == 0) {
      AppendUtf8(out, 0xFFFD);
      ++i;
      continue;
    }
    out.append(reinterpret_cast<const char*>(bytes.data() + i), n);
    i += n;
  }
  return out;
}

// Reads one stream and is then spent. Each reader returns false on failure and leaves the reason
// in error_, so callers chain them with && and stop at the first that fails. The limits are held
// by reference and must outlive the parser.
class Parser {
 public:
  Parser(std::span<const uint8_t> bytes, const Limits& limits) : in_(bytes), limits_(limits) {}

  ParseResult Run() {
    ParseResult result;
    if (in_.size() > limits_.maxInputBytes) {
      result.error = "stream larger than " + std::to_string(limits_.maxInputBytes) + " bytes";
      return result;
    }
    // The order matters: references can be checked only when all records are in. The graph is
    // handed over only when every step succeeded, so a caller does not get a half-read one.
    if (ReadHeader() && ReadRecords() && CheckReferences()) {
      result.graph = std::move(graph_);
    } else {
      result.error = std::move(error_);
    }
    return result;
  }

 private:
  // Returns false in every case, so a reader can fail with a single return statement.
  bool Fail(std::string_view what) { return FailAt(pos_, what); }

  bool FailAt(size_t at, std::string_view what) {
    // Only the first reason is kept, as it lies closest to the cause.
    if (error_.empty()) error_ = std::string(what) + " at byte " + std::to_string(at);
    return false;
  }

  // Cannot wrap: pos_ moves forward only after a check that enough bytes are left.
  size_t Remaining() const { return in_.size() - pos_; }

  bool ReadU8(uint8_t& out) {
    if (Remaining() < 1) return Fail("unexpected end of stream");
    out = in_[pos_++];
    return true;
  }

  bool ReadBits(size_t size, uint64_t& out) {
    if (Remaining() < size) return Fail("unexpected end of stream");
    out = 0;
    // Little-endian, low byte first: 2A 01 read with size 2 gives 0x012A = 298. The size must be
    // at most 8 to fit the result.
    for (size_t i = 0; i < size; ++i) out |= static_cast<uint64_t>(in_[pos_ + i]) << (8 * i);
    pos_ += size;
    return true;
  }

  bool ReadI32(int32_t& out) {
    uint64_t bits = 0;
    if (!ReadBits(4, bits)) return false;
    // The bits are kept as they are, so FF FF FF FF becomes -1.
    out = static_cast<int32_t>(static_cast<uint32_t>(bits));
    return true;
  }

  bool ReadCount(int32_t& out, size_t max, std::string_view what) {
    if (!ReadI32(out)) return false;
    // The sign is tested first, because a negative count turned into size_t would be a huge
    // number.
    if (out < 0 || static_cast<size_t>(out) > max) return Fail(std::string(what) + " out of range");
    return true;
  }

  // A length-prefixed string: the length in 7-bit groups, low group first, at most five groups.
  bool ReadString(std::string& out) {
    uint32_t length = 0;
    // Each byte gives seven bits, and its top bit says that another follows. AC 02 gives 44 + (2
    // << 7) = 300.
    for (int shift = 0;; shift += 7) {
      uint8_t b = 0;
      if (!ReadU8(b)) return false;
      // The fifth group has room for just three bits of a 31-bit length. The mask also covers the
      // "another follows" bit, so the loop ends here at the latest.
      if (shift == 28 && (b & 0xF8) != 0) return Fail("bad string length");
      length |= static_cast<uint32_t>(b & 0x7F) << shift;
      if ((b & 0x80) == 0) break;
    }
    // Both checks stand before the decoding, so a false length costs no memory.
    if (length > limits_.maxStringBytes) return Fail("string too long");
    if (length > Remaining()) return Fail("unexpected end of stream");
    out = DecodeUtf8(in_.subspan(pos_, length));
    pos_ += length;
    return true;
  }

  bool ReadPrimitiveType(PrimitiveType& out) {
    uint8_t b = 0;
    if (!ReadU8(b)) return false;
    // Types without a fixed size stop here, so later code can rely on a size above 0, as the
    // division in ReadPrimitiveElements does.
    if (PrimitiveSize(b) == 0) return Fail("unsupported primitive type " + std::to_string(b));
    out = static_cast<PrimitiveType>(b);
    return true;
  }

  bool CountRecord() {
    // Counts every record after the header, including libraries, nulls and the end record. Exactly
    // maxRecords are allowed.
    if (++records_ > limits_.maxRecords) return Fail("too many records");
    return true;
  }

  bool Charge(size_t values) {
    // Compared by subtraction because a sum could overflow; valuesUsed_ stays within the limit, so
    // the difference cannot wrap. With a limit of 100 and 90 used, 10 more pass and 11 fail.
    // Callers charge before they resize, so a large count in a short stream is refused before it
    // takes memory.
    if (values > limits_.maxTotalValues - valuesUsed_) return Fail("graph too large");
    valuesUsed_ += values;
    return true;
  }

  bool AddObject(int32_t id, Object&& object) {
    // Id 0 is refused for objects and for references alike. A repeated id is an error too, since
    // references to it would be ambiguous.
    if (id == 0) return Fail("object id 0");
    if (!graph_.objects.emplace(id, std::move(object)).second) {
      return Fail("object id " + std::to_string(id) + " appears twice");
    }
    return true;
  }

  bool ReadHeader() {
    uint8_t type = 0;
    int32_t headerId = 0, major = 0, minor = 0;
    if (!ReadU8(type)) return false;
    if (type != kHeader) {
      error_ = "not an MS-NRBF stream";
      return false;
    }
    // Four integers follow the type byte, 17 bytes in all. The root id is kept for the check at
    // the end of ReadRecords, while the header id is read past and not used.
    if (!ReadI32(graph_.rootId) || !ReadI32(headerId) || !ReadI32(major) || !ReadI32(minor)) return false;
    if (major != 1 || minor != 0) return Fail("unsupported format version");
    return true;
  }

  bool ReadRecords() {
    for (;;) {
      uint8_t type = 0;
      if (!ReadU8(type) || !CountRecord()) return false;
      if (type == kMessageEnd) break;
      if (type == kLibrary) {
        if (!ReadLibrary()) return false;
        continue;
      }
      // The object is already stored in the graph under its id, so the reference to it is not
      // needed at the top level. Nulls, references and lone primitives are not objects and are
      // refused here.
      Value ignored;
      if (!ReadObjectRecord(type, 0, ignored)) return false;
    }
    if (Remaining() != 0) return Fail("data after the end record");
    // Asked only after the end record, because the root need not be the first object.
    if (graph_.Root() == nullptr) return Fail("root object missing");
    return true;
  }

  bool ReadLibrary() {
    int32_t id = 0;
    std::string name;
    if (!ReadI32(id) || !ReadString(name)) return false;
    // ReadClassInfo looks libraries up at once, so a library has to come before the first class
    // that names it.
    if (!graph_.libraries.emplace(id, std::move(name)).second) {
      return Fail("library id " + std::to_string(id) + " appears twice");
    }
    return true;
  }

  // A record that is an object of its own: a class instance, a string or an array.
  bool ReadObjectRecord(uint8_t type, int depth, Value& out) {
    // Nested records recurse through this method, so the limit also bounds the use of the stack.
    // The top level has depth 0, and depths up to maxDepth itself are allowed.
    if (depth > limits_.maxDepth) return Fail("records nested too deeply");
    int32_t id = 0;
    bool ok = false;
    switch (type) {
      case kClassWithId:
      case kSystemClassWithMembersAndTypes:
      case kClassWithMembersAndTypes:
        ok = ReadClassObject(type, depth, id);
        break;
      case kObjectString:
        ok = ReadObjectString(id);
        break;
      case kArraySinglePrimitive:
        ok = ReadArraySinglePrimitive(id);
        break;
      case kArraySingleString:
        ok = ReadArraySingleString(depth, id);
        break;
      case kBinaryArray:
        ok = ReadBinaryArray(depth, id);
        break;
      default:
        // The type byte has been read already, so the error points one byte back.
        return FailAt(pos_ - 1, "unsupported record type " + std::to_string(type));
    }
    // The parent holds just the id. The object was added to the graph by its reader, which is why
    // this reference is not put on the list for CheckReferences.
    if (ok) out = Value::Ref(id);
    return ok;
  }

  // A record that stands for a member value or array element; library records may come first.
  bool ReadValueRecord(int depth, Value& out) {
    uint8_t type = 0;
    for (;;) {
      if (!ReadU8(type) || !CountRecord()) return false;
      if (type != kLibrary) break;
      if (!ReadLibrary()) return false;
    }
    return ReadValueRecordOfType(type, depth, out);
  }

  bool ReadValueRecordOfType(uint8_t type, int depth, Value& out) {
    switch (type) {
      case kObjectNull:
        out = Value::Null();
        return true;
      case kMemberReference: {
        int32_t id = 0;
        if (!ReadI32(id)) return false;
        if (id == 0) return Fail("reference to object id 0");
        out = Value::Ref(id);
        // The target may come later in the stream, so it is looked for only at the end.
        references_.push_back(id);
        return true;
      }
      case kMemberPrimitiveTyped: {
        PrimitiveType primitive{};
        uint64_t bits = 0;
        // The record names its own type, unlike a primitive member, whose type stands in the class
        // description.
        if (!ReadPrimitiveType(primitive) || !ReadBits(PrimitiveSize(static_cast<uint8_t>(primitive)), bits)) {
          return false;
        }
        out = Value::Primitive(primitive, bits);
        return true;
      }
      case kObjectNullMultiple256:
      case kObjectNullMultiple:
        // One value cannot hold several nulls. Arrays deal with runs themselves before they call
        // this method.
        return FailAt(pos_ - 1, "run of nulls outside an array");
      default:
        return ReadObjectRecord(type, depth + 1, out);
    }
  }

  bool ReadClassObject(uint8_t type, int depth, int32_t& id) {
    if (!ReadI32(id)) return false;
    int32_t classIndex = -1;
    if (type == kClassWithId) {
      // No description follows this record; it names an earlier object of the same class and
      // borrows that one's. Any class object already begun will do, even one that itself borrowed.
      int32_t metadataId = 0;
      if (!ReadI32(metadataId)) return false;
      auto it = classByObject_.find(metadataId);
      if (it == classByObject_.end()) return Fail("class metadata " + std::to_string(metadataId) + " not seen");
      classIndex = it->second;
    } else {
      ClassInfo info;
      if (!ReadClassInfo(type == kClassWithMembersAndTypes, info)) return false;
      classIndex = static_cast<int32_t>(graph_.classes.size());
      graph_.classes.push_back(std::move(info));
    }
    // Entered before the members are read, so that an object nested in this one can already borrow
    // its class.
    classByObject_[id] = classIndex;
    Object object;
    object.kind = Object::Kind::Class;
    object.classIndex = classIndex;
    const size_t count = graph_.classes[static_cast<size_t>(classIndex)].members.size();
    // Charged for each instance, since a record of nine bytes can borrow a class with many
    // members.
    if (!Charge(count)) return false;
    object.values.resize(count);
    for (size_t i = 0; i < count; ++i) {
      // Copied: a nested record may add classes and move the table.
      const MemberInfo& member = graph_.classes[static_cast<size_t>(classIndex)].members[i];
      if (!ReadMemberValue(member.type, member.primitive, depth, object.values[i])) return false;
    }
    // Added after its members, so nested objects enter the graph before the one that holds them.
    return AddObject(id, std::move(object));
  }

  bool ReadMemberValue(BinaryType type, PrimitiveType primitive, int depth, Value& out) {
    // A primitive member is stored as bare bytes of the type's size; every other kind starts with
    // a record type.
    if (type != BinaryType::Primitive) return ReadValueRecord(depth, out);
    uint64_t bits = 0;
    if (!ReadBits(PrimitiveSize(static_cast<uint8_t>(primitive)), bits)) return false;
    out = Value::Primitive(primitive, bits);
    return true;
  }

  bool ReadClassInfo(bool withLibrary, ClassInfo& info) {
    int32_t count = 0;
    if (!ReadString(info.name) || !ReadCount(count, limits_.maxMembers, "member count")) return false;
    // Each name takes at least one byte, so a count above the bytes left cannot be honest and is
    // refused before the resize.
    if (static_cast<size_t>(count) > Remaining()) return Fail("unexpected end of stream");
    if (!Charge(static_cast<size_t>(count))) return false;  // member descriptions cost memory too
    info.members.resize(static_cast<size_t>(count));
    // The stream groups the description by kind: all names, then all types, then the extra
    // information. That is why there are three loops, and they cannot be merged.
    for (MemberInfo& member : info.members) {
      if (!ReadString(member.name)) return false;
    }
    for (MemberInfo& member : info.members) {
      uint8_t b = 0;
      if (!ReadU8(b)) return false;
      if (b > static_cast<uint8_t>(BinaryType::PrimitiveArray)) return Fail("bad member type " + std::to_string(b));
      member.type = static_cast<BinaryType>(b);
    }
    for (MemberInfo& member : info.members) {
      if (!ReadTypeInfo(member.type, member)) return false;
    }
    // Classes of the system library carry no library id in the stream.
    if (withLibrary) {
      if (!ReadI32(info.libraryId)) return false;
      if (graph_.libraries.count(info.libraryId) == 0) {
        return Fail("library " + std::to_string(info.libraryId) + " not seen");
      }
    }
    return true;
  }

  // The additional type information that follows some member or element types.
  bool ReadTypeInfo(BinaryType type, MemberInfo& member) {
    switch (type) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray:
        return ReadPrimitiveType(member.primitive);
      case BinaryType::SystemClass:
        return ReadString(member.className);
      case BinaryType::Class:
        return ReadString(member.className) && ReadI32(member.libraryId);
      // Strings, objects and arrays of either have nothing more to read.
      default:
        return true;
    }
  }

  bool ReadObjectString(int32_t& id) {
    Object object;
    object.kind = Object::Kind::String;
    // The && runs from left to right, which is the order of the fields in the stream: id, then
    // text.
    return ReadI32(id) && ReadString(object.text) && AddObject(id, std::move(object));
  }

  bool ReadArrayLength(int32_t& length) { return ReadCount(length, limits_.maxArrayLength, "array length"); }

  bool ReadPrimitiveElements(PrimitiveType type, int32_t length, Object& object) {
    const size_t size = PrimitiveSize(static_cast<uint8_t>(type));
    const auto count = static_cast<size_t>(length);
    // Dividing avoids an overflow that count * size could have. With 10 bytes left, 10 / 4 allows
    // at most two Int32 values.
    if (count > Remaining() / size) return Fail("unexpected end of stream");
    if (!Charge(count)) return false;
    object.kind = Object::Kind::PrimitiveArray;
    object.elementType = type;
    object.values.resize(count);
    for (Value& v : object.values) {
      uint64_t bits = 0;
      if (!ReadBits(size, bits)) return false;
      v = Value::Primitive(type, bits);
    }
    return true;
  }

  bool ReadArraySinglePrimitive(int32_t& id) {
    int32_t length = 0;
    PrimitiveType type{};
    Object object;
    return ReadI32(id) && ReadArrayLength(length) && ReadPrimitiveType(type) &&
           ReadPrimitiveElements(type, length, object) && AddObject(id, std::move(object));
  }

  // Elements of a string array: one record each, or runs of nulls.
  bool ReadReferenceElements(int32_t length, int depth, Object& object) {
    const auto count = static_cast<size_t>(length);
    if (!Charge(count)) return false;
    object.kind = Object::Kind::StringArray;
    object.values.resize(count);
    size_t filled = 0;
    // Ends when each place is filled, not after a number of records. For length 5, a string, a run
    // of three nulls and a reference bring filled to 1, 4 and 5. Length 0 reads no record.
    while (filled < count) {
      uint8_t type = 0;
      if (!ReadU8(type) || !CountRecord()) return false;
      if (type == kLibrary) {
        if (!ReadLibrary()) return false;
        // A library may stand between elements but takes no place in the array.
        continue;
      }
      if (type == kObjectNullMultiple256 || type == kObjectNullMultiple) {
        int32_t run = 0;
        if (type == kObjectNullMultiple256) {
          uint8_t b = 0;
          if (!ReadU8(b)) return false;
          run = b;
        } else if (!ReadI32(run)) {
          return false;
        }
        // A run of 0 would fill nothing, and one longer than the rest would pass the end of the
        // values.
        if (run <= 0 || static_cast<size_t>(run) > count - filled) return Fail("bad run of nulls");
        filled += static_cast<size_t>(run);  // the values are null already
        continue;
      }
      if (!ReadValueRecordOfType(type, depth, object.values[filled])) return false;
      ++filled;
    }
    return true;
  }

  bool ReadArraySingleString(int depth, int32_t& id) {
    int32_t length = 0;
    Object object;
    return ReadI32(id) && ReadArrayLength(length) && ReadReferenceElements(length, depth, object) &&
           AddObject(id, std::move(object));
  }

  // Only the plain one-dimensional, zero-based form of primitives or strings.
  bool ReadBinaryArray(int depth, int32_t& id) {
    uint8_t shape = 0, elementType = 0;
    int32_t rank = 0, length = 0;
    if (!ReadI32(id) || !ReadU8(shape) || !ReadI32(rank)) return false;
    // This shape with rank 1 has a single length and no lower bounds, so the length can be read
    // directly afterwards.
    if (shape != kBinaryArraySingle || rank != 1) return Fail("unsupported array shape");
    if (!ReadArrayLength(length) || !ReadU8(elementType)) return false;
    Object object;
    if (elementType == static_cast<uint8_t>(BinaryType::Primitive)) {
      // For primitives the type byte follows the element type; strings have no such byte.
      PrimitiveType type{};
      if (!ReadPrimitiveType(type) || !ReadPrimitiveElements(type, length, object)) return false;
    } else if (elementType == static_cast<uint8_t>(BinaryType::String)) {
      if (!ReadReferenceElements(length, depth, object)) return false;
    } else {
      return Fail("unsupported array element type " + std::to_string(elementType));
    }
    return AddObject(id, std::move(object));
  }

  bool CheckReferences() {
    for (int32_t id : references_) {
      if (graph_.objects.count(id) == 0) {
        error_ = "reference to missing object " + std::to_string(id);
        return false;
      }
    }
    return true;
  }

  std::span<const uint8_t> in_;
  const Limits& limits_;
  size_t pos_ = 0;
  size_t records_ = 0;
  // Values and member descriptions charged so far, over all objects together.
  size_t valuesUsed_ = 0;
  Graph graph_;
  // The index in graph_.classes for each class object's id, which ClassWithId records look up.
  std::unordered_map<int32_t, int32_t> classByObject_;
  // Ids from reference records, kept for CheckReferences.
  std::vector<int32_t> references_;
  std::string error_;
};

}  // namespace

// The value sits as raw bits in the low four bytes: 0x3F800000 gives 1.0.
float Value::AsSingle() const { return std::bit_cast<float>(static_cast<uint32_t>(bits)); }

const Object* Graph::Find(int32_t id) const {
  auto it = objects.find(id);
  return it == objects.end() ? nullptr : &it->second;
}

const ClassInfo* Graph::ClassOf(const Object& object) const {
  // Strings and arrays have no class and give nullptr, as does an index outside the table.
  if (object.kind != Object::Kind::Class || object.classIndex < 0 ||
      static_cast<size_t>(object.classIndex) >= classes.size()) {
    return nullptr;
  }
  return &classes[static_cast<size_t>(object.classIndex)];
}

ParseResult Parse(std::span<const uint8_t> bytes, const Limits& limits) { return Parser(bytes, limits).Run(); }

void Writer::Header(int32_t rootId) {
  Byte(kHeader);
  Int32(rootId);
  Int32(-1);  // header id
  Int32(1);   // major version
  Int32(0);   // minor version
}

void Writer::Library(int32_t id, std::string_view name) {
  Byte(kLibrary);
  Int32(id);
  String(name);
}

// Writes the description only. The caller must follow it with one value per member, in the order
// of info.members: primitives as bare bytes, the rest as records.
void Writer::ClassWithMembersAndTypes(int32_t id, const ClassInfo& info, bool system) {
  Byte(system ? kSystemClassWithMembersAndTypes : kClassWithMembersAndTypes);
  Int32(id);
  String(info.name);
  Int32(static_cast<int32_t>(info.members.size()));
  for (const MemberInfo& m : info.members) String(m.name);
  for (const MemberInfo& m : info.members) Byte(static_cast<uint8_t>(m.type));
  for (const MemberInfo& m : info.members) TypeInfo(m);
  // The parser expects the library id exactly when the record is not the system form, so this test
  // must agree with the type byte above.
  if (!system) Int32(info.libraryId);
}

// The counterpart of ReadTypeInfo; a change to one needs the same change to the other.
void Writer::TypeInfo(const MemberInfo& m) {
  switch (m.type) {
    case BinaryType::Primitive:
    case BinaryType::PrimitiveArray:
      Byte(static_cast<uint8_t>(m.primitive));
      break;
    case BinaryType::SystemClass:
      String(m.className);
      break;
    case BinaryType::Class:
      String(m.className);
      Int32(m.libraryId);
      break;
    default:
      break;
  }
}

// metadataId is the id of a class object written earlier, whose description this one shares. The
// member values follow as they do after a full description.
void Writer::ClassWithId(int32_t id, int32_t metadataId) {
  Byte(kClassWithId);
  Int32(id);
  Int32(metadataId);
}

void Writer::Int32(int32_t value) {
  const auto u = static_cast<uint32_t>(value);
  // Low byte first, as ReadBits expects: 298 is written as 2A 01 00 00. Shifting the unsigned copy
  // keeps negative values exact.
  for (int i = 0; i < 4; ++i) Byte(static_cast<uint8_t>(u >> (8 * i)));
}

void Writer::Single(float value) { Int32(static_cast<int32_t>(std::bit_cast<uint32_t>(value))); }

void Writer::ObjectString(int32_t id, std::string_view text) {
  Byte(kObjectString);
  Int32(id);
  String(text);
}

void Writer::MemberReference(int32_t id) {
  Byte(kMemberReference);
  Int32(id);
}

void Writer::ObjectNull() { Byte(kObjectNull); }

// A run of 255 takes two bytes, one of 256 takes five. It belongs inside an array, and the count
// must be above 0 and within the places left, or the parser refuses the stream.
void Writer::ObjectNullMultiple(int32_t count) {
  if (count >= 0 && count < 256) {
    Byte(kObjectNullMultiple256);
    Byte(static_cast<uint8_t>(count));
  } else {
    Byte(kObjectNullMultiple);
    Int32(count);
  }
}

// The elements follow as bare integers without record types, so the record is complete after this
// call.
void Writer::ArraySinglePrimitive(int32_t id, std::span<const int32_t> values) {
  Byte(kArraySinglePrimitive);
  Int32(id);
  Int32(static_cast<int32_t>(values.size()));
  Byte(static_cast<uint8_t>(PrimitiveType::Int32));
  for (int32_t v : values) Int32(v);
}

// Writes only the start. The caller must add records that fill exactly `length` places, with a run
// of nulls counting for as many as it holds.
void Writer::ArraySingleString(int32_t id, int32_t length) {
  Byte(kArraySingleString);
  Int32(id);
  Int32(length);
}

// Nothing may follow: the parser refuses bytes after this record.
void Writer::End() { Byte(kMessageEnd); }

void Writer::String(std::string_view text) {
  auto length = static_cast<uint32_t>(text.size());
  // Seven bits at a time, low group first, with the top bit set while more follow: 300 becomes AC
  // 02. The test stands at the end so that an empty text still writes its single length byte, 00.
  do {
    uint8_t b = length & 0x7F;
    length >>= 7;
    if (length != 0) b |= 0x80;
    Byte(b);
  } while (length != 0);
  out_.insert(out_.end(), text.begin(), text.end());
}

}  // namespace zelvuna::nrbf
