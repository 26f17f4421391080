// SPDX-License-Identifier: Apache-2.0
// The directory part, file names and side names of the versioning table files.
#include "velmora/versioning/internal/table_paths.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "velmora/platform/system/environment.h"
#include "velmora/versioning/internal/sha256.h"
#include "velmora/versioning/versioning_mapping.h"

namespace velmora {
namespace versioning {

namespace {

#if defined(_WIN32)
constexpr char kSeparators[] = "/\\";
#else
constexpr char kSeparators[] = "/";
#endif

// Bytes of a SHA-256 that make a short name: 128 bits, far beyond any chance of two names meeting.
constexpr std::size_t kShortNameBytes = 16;
constexpr char kShortPrefix[] = "velmora-";
constexpr char kTemporarySuffix[] = ".tmp";
// The hexadecimal digits of a temporary's exchange number and count.
constexpr std::size_t kTemporaryDigits = 24;

std::string ShortHash(std::string_view text) { return HexPrefix(Sha256(text), kShortNameBytes); }

bool IsHex(std::string_view text) { return text.find_first_not_of("0123456789abcdef") == std::string_view::npos; }

std::uint64_t FirstBytes(const Sha256Digest& digest) {
  std::uint64_t value = 0;
  for (int i = 0; i < 8; ++i) value = value << 8 | digest[i];
  return value;
}

// The two halves of the lock file's positions: names in the upper, exchanges in the lower.
constexpr std::uint64_t kHalf = std::uint64_t{1} << 61;

}  // namespace

std::string& ConfiguredTableFolder() {
  static std::string folder;
  return folder;
}

std::string TableDirectory(const char* fallback) {
  char* value = nullptr;
  if (ORVGetEnvValue(ORVEnvTempDirectory, value) != 0) {
    const std::string& configured = ConfiguredTableFolder();
    return configured.empty() ? std::string(fallback) : configured;
  }
  // Released however the copy ends, also when making it fails.
  const std::unique_ptr<char, void (*)(void*)> owned(value, std::free);
  return std::string(owned.get());
}

std::string TableFilePath(const std::string& directory, const char* name) { return directory + "/" + name + ".txt"; }

bool IsPlainNamePart(const ORVUnicodeString& sourceId) {
  const char* text = sourceId.ConvertToChar();
  const std::size_t length = static_cast<std::size_t>(sourceId.GetLengthInChar());
  if (length == 0 || std::strlen(text) != length) return false;
  return std::strpbrk(text, kSeparators) == nullptr;
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t separator = path.find_last_of(kSeparators);
  return separator == std::string::npos ? "" : path.substr(0, separator + 1);
}

std::string FileNameOf(const std::string& path) { return path.substr(DirectoryOf(path).size()); }

BesideNames RecoveryNames(const std::string& tablePath) {
  return BesideNames{tablePath + ".recovery",
                     DirectoryOf(tablePath) + kShortPrefix + ShortHash(FileNameOf(tablePath)) + ".recovery"};
}

BesideNames TemporaryNames(const std::string& path, const std::string& tableName, std::uint64_t exchange,
                           std::uint32_t count) {
  char digits[kTemporaryDigits + 2];
  std::snprintf(digits, sizeof(digits), ".%016llx%08lx", static_cast<unsigned long long>(exchange),
                static_cast<unsigned long>(count));
  const std::string ending = std::string(digits) + kTemporarySuffix;
  return BesideNames{path + ending, DirectoryOf(path) + TemporaryShortBase(tableName) + ending};
}

std::string TemporaryShortBase(const std::string& tableName) { return kShortPrefix + ShortHash(tableName); }

bool IsTemporaryOf(std::string_view entry, const std::string& tableName, const std::string& shortBase,
                   std::uint64_t& exchange) {
  const std::size_t ending = kTemporaryDigits + 1 + std::strlen(kTemporarySuffix);
  if (entry.size() <= ending || entry.substr(entry.size() - std::strlen(kTemporarySuffix)) != kTemporarySuffix) {
    return false;
  }
  const std::string_view base = entry.substr(0, entry.size() - ending);
  const std::string_view digits = entry.substr(base.size() + 1, kTemporaryDigits);
  if (entry[base.size()] != '.' || !IsHex(digits)) return false;
  const bool longForm = base.substr(0, tableName.size()) == tableName;
  const bool shortForm = base == shortBase;
  if (!longForm && !shortForm) return false;
  exchange = std::strtoull(std::string(digits.substr(0, 16)).c_str(), nullptr, 16);
  return true;
}

std::string LockFilePath(const std::string& path) { return DirectoryOf(path) + "velmora.lock"; }

std::uint64_t NameLockOffset(const std::string& path) {
  std::string name = FileNameOf(path);
#if defined(_WIN32)
  // One file whatever the case of its ASCII letters, as the system names it.
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
#endif
  return kHalf | (FirstBytes(Sha256(name)) & (kHalf - 1));
}

std::uint64_t ExchangeLockOffset(std::uint64_t exchange) { return exchange & (kHalf - 1); }

}  // namespace versioning
}  // namespace velmora
