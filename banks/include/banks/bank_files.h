// Reading a bank's files: paths relative to the bank folder, whole-file reads
// with a size cap, and the SHA-256 text that assets and pins are checked against.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ostra {

// JSON documents of a bank are small; assets may be large but their frames
// must stay addressable by 32-bit arena offsets.
inline constexpr uint64_t kBankDocumentMaxBytes = 4ull << 20;
inline constexpr uint64_t kBankAssetMaxBytes = 1ull << 30;

// 64 lower-case hex digits, high nibble first; empty when no digest can be computed.
std::string sha256Hex(const void* bytes, size_t length);

enum class FileRead : uint8_t { Ok, Unreadable, TooLarge };

// Reads a regular file whole (an empty file gives Ok with no bytes). Folders,
// FIFOs and devices are Unreadable, never opened for waiting; a file above
// `maxBytes`, or one that memory cannot hold, is TooLarge. `bytes` is empty
// unless the result is Ok.
FileRead readWholeFile(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>& bytes);

// folder + "/" + relative, without doubling a slash; `relative` alone when it is
// absolute or the folder is empty, the folder alone when `relative` is empty.
std::string joinPath(const std::string& folder, const std::string& relative);

// Lexical check of a bank-relative path: not empty, not absolute, no backslash,
// no ".." segment. "." and empty segments are fine.
bool pathIsContained(const std::string& relative);

enum class BankPath : uint8_t { Inside, Escapes, Missing };

// Resolves a contained relative path inside `folder` after following every link;
// Escapes when the file it reaches lies outside the folder, Missing when the
// path or the folder does not exist. `resolved` is the link-free path when Inside.
BankPath resolveInsideBank(const std::string& folder, const std::string& relative, std::string& resolved);

} // namespace ostra
