/*
 * Finds the documents folder from the running program's own path. It falls back to the packaged
 * folder when that path cannot be had or the folder is missing.
 */
#include "tools/documents.h"

#include <filesystem>
#include <system_error>

#include "platform/module_path.h"

namespace lexora::tools {

std::string DocumentsFolder() {
  static constexpr char kPackaged[] = "/usr/share/doc/lexora";
  char module[4096];
  const size_t n = platform::ModuleFileName(module, sizeof module);
  // A length reaching sizeof module - 1 may be a path cut short, so it is not used.
  if (n == 0 || n >= sizeof module - 1) return kPackaged;
  namespace fs = std::filesystem;
  const fs::path folder =
      (fs::path(std::string(module, n)).parent_path() / LEXORA_TOOL_TO_DOC)
          .lexically_normal();
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return kPackaged;
  std::string shown = folder.string();
  while (shown.size() > 1 && shown.back() == '/') shown.pop_back();
  return shown;
}

}  // namespace lexora::tools
