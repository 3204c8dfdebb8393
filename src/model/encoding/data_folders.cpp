/*
 * Lists the files of a data domain and replaces data files on disk. With a shared files manager
 * the listing comes from its iterator; otherwise the domain's folders are found first and then
 * searched by pattern. The user's folder is searched before the shipped one, and that order
 * carries through to the returned paths.
 */
#include "model/encoding/data_folders.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "base/sys_utils.h"
#include "framework/settings/shared_files.h"
#include "platform/data_dir.h"
#include "platform/safe_file.h"

namespace fs = std::filesystem;

std::vector<std::string> DataDomainFolders(const char* domain) {
  std::vector<std::string> folders;
  std::error_code ec;
  fs::path user;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    user = fs::path(xdg) / "veltrax";
  else if (const char* home = std::getenv("HOME"); home && *home)
    user = fs::path(home) / ".local" / "share" / "veltrax";
  for (const fs::path& base : {user, vx::ApplicationDataDir()}) {
    // Without this test an empty user base would give the bare relative path "Encoding", looked up
    // in the current directory.
    if (base.empty()) continue;
    fs::path folder = base / domain;
    if (fs::is_directory(folder, ec)) folders.push_back(folder.string());
  }
  return folders;
}

std::vector<std::string> FolderFiles(const std::vector<std::string>& folders, const char* pattern) {
  std::vector<std::string> paths;
  for (const std::string& folder : folders) {
    std::error_code ec;
    std::vector<std::string> files;
    // With ec set, a folder that cannot be opened yields no entries instead of throwing.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      std::string name = entry.path().filename().string();
      if (MatchWildcard(pattern, name.c_str()) && entry.is_regular_file(ec)) files.push_back(entry.path().string());
    }
    // Directory order is unspecified, so it is sorted here. Sorting each folder by itself, not the
    // joined list, keeps the first folder's files in front.
    std::sort(files.begin(), files.end());
    paths.insert(paths.end(), files.begin(), files.end());
  }
  return paths;
}

std::vector<std::string> DataDomainFiles(const char* domain, const char* pattern) {
  const CSharedFilesMgr* manager = AfxGetSharedFilesMgr();
  if (!manager) return FolderFiles(DataDomainFolders(domain), pattern);
  std::vector<std::string> paths;
  SharedIteratorParams params;
  params.mode = 2;
  params.pattern = pattern;
  CSharedFilesIterator* it = manager->NewIterator(domain, params);
  int32_t n = CSharedFilesIterator::GetCount(it);
  for (int32_t i = 0; i < n; ++i) {
    char path[4096];
    if (CSharedFilesIterator::GetPath(it, i, path, sizeof path) == 0) paths.push_back(path);
  }
  // The paths are already copied into strings, so the iterator can go.
  CSharedFilesIterator::Delete(it);
  return paths;
}

bool WriteFileReplacing(const char* path, const void* data, size_t size) {
  if (!path || !*path) return false;
  // The writer returns an empty result on success.
  return vx::WriteFileAtomically(path, std::string_view(static_cast<const char*>(data), size)).empty();
}
