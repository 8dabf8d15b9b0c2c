#pragma once
// The save file's format: one MS-NRBF object graph of the class Assets.Scripts.Veri, as .NET's
// BinaryFormatter writes it, so saves move between this game and the platform's own serialiser.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "data/Veri.hpp"

namespace zelvuna {

inline constexpr const char* kVarsayilanKutuphane =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// Largest save file the reader accepts; a record with ten-entry lists takes a few kilobytes.
inline constexpr size_t kVeriDosyaAzami = 4u << 20;

struct VeriOkumaSonucu {
  std::optional<Veri> veri;  // set on success
  std::string hata;          // on failure: what is wrong, in one line
};

// The record as save-file bytes. `kutuphane` names the library record of the graph.
std::vector<uint8_t> VeriSerilestir(const Veri& veri, const std::string& kutuphane = kVarsayilanKutuphane);

// Reads a record from untrusted bytes. Never crashes or hangs; any library name is accepted.
// A null string (the identity or a list entry) reads as the empty text, marked as null in the
// record so that it is written back as null. Lists keep the length
// the file gives them. Members are found by name, in any order; members the record does not know
// are ignored.
VeriOkumaSonucu VeriCoz(std::span<const uint8_t> bytes);

}  // namespace zelvuna
