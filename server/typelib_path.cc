/*
 * Works on the path text alone, cutting at the last backslash, slash or colon; nothing here
 * touches the file system.
 */
#include "server/typelib_path.h"

namespace lexora::server {

namespace {

constexpr wchar_t kFolderEnds[] = L"\\/:";

}  // namespace

std::wstring TypeLibFileBeside(const std::wstring& modulePath) {
  std::wstring path = modulePath;
  const size_t name = path.find_last_of(kFolderEnds);
  const size_t dot = path.rfind(L'.');
  // For C:\a.b\mod the dot comes before the last backslash, so nothing is cut and the result is
  // C:\a.b\mod.tlb.
  if (dot != std::wstring::npos && (name == std::wstring::npos || dot > name)) {
    path.resize(dot);
  }
  return path + L".tlb";
}

std::wstring HelpFolderOf(const std::wstring& path) {
  const size_t cut = path.find_last_of(kFolderEnds);
  return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut + 1);
}

}  // namespace lexora::server
