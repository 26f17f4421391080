// SPDX-License-Identifier: Apache-2.0
// The link tests of the module's reader, on the file the tool opened: POSIX asks lstat of the
// path and fstat of the open file, Windows the reparse tag, the link count and the owner of the
// path's own entry.
#include "tools/velmora/table_links.h"

#if defined(_WIN32)
#include <windows.h>

#include <aclapi.h>

#include <vector>

#include "tools/velmora/wide_text.h"
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace velmora_tool {

#if defined(_WIN32)

namespace {

// True when the file's owner is known and is not the user the process runs as; a file whose
// owner cannot be told (a file system without owners) is taken as the user's own.
bool OwnedByAnotherUser(HANDLE file) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                      &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  bool another = false;
  HANDLE token = nullptr;
  if (owner != nullptr && OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> user(size);
    if (size > 0 && GetTokenInformation(token, TokenUser, user.data(), size, &size)) {
      another = EqualSid(owner, reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid) == FALSE;
    }
    CloseHandle(token);
  }
  LocalFree(descriptor);
  return another;
}

}  // namespace

TableLink LinkOf(const std::string& path, std::FILE*) {
  // The path's own entry, not what a reparse point leads to.
  const HANDLE entry = CreateFileW(WideFromUtf8(path).c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (entry == INVALID_HANDLE_VALUE) return TableLink::kNone;
  BY_HANDLE_FILE_INFORMATION information;
  TableLink link = TableLink::kNone;
  if (GetFileInformationByHandle(entry, &information)) {
    // Only a link is refused (a name-surrogate reparse point: a symbolic link, a junction); any
    // other reparse point (a cloud placeholder, a deduplicated file) is read for its data.
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
        GetFileInformationByHandleEx(entry, FileAttributeTagInfo, &tag, sizeof(tag)) &&
        IsReparseTagNameSurrogate(tag.ReparseTag)) {
      link = TableLink::kSymbolic;
    } else if (information.nNumberOfLinks > 1 && OwnedByAnotherUser(entry)) {
      link = TableLink::kOtherUsersHardLink;
    }
  }
  CloseHandle(entry);
  return link;
}

#else

TableLink LinkOf(const std::string& path, std::FILE* file) {
  struct stat entry;
  if (lstat(path.c_str(), &entry) != 0) return TableLink::kNone;
  if (S_ISLNK(entry.st_mode)) return TableLink::kSymbolic;
  // The open file itself, which is what is read. Another file under the name than the one
  // opened is what a link the open followed, then replaced by a file, leaves: taken as a link.
  struct stat opened;
  if (fstat(fileno(file), &opened) != 0) return TableLink::kNone;
  if (opened.st_dev != entry.st_dev || opened.st_ino != entry.st_ino) return TableLink::kSymbolic;
  if (opened.st_nlink > 1 && opened.st_uid != geteuid()) return TableLink::kOtherUsersHardLink;
  return TableLink::kNone;
}

#endif

}  // namespace velmora_tool
