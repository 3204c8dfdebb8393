// CAppPreferences: the part of the application object that holds the one
// settings store, and the option readers and writers through which OPTIONS
// loads and saves itself. The writers normally go to section "Options" of
// the store; while an export is open they write lines of a Windows Registry
// Editor 5.00 text file instead. The readers normally read the store; while
// an import list is loaded they read the values parsed from such a file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/ref_string.h"
#include "framework/settings/profile_store.h"

namespace vx {
class SafeFile;
}

class CAppPreferences {
 public:
  // The application's naming record, as the registry export writes it.
  static constexpr const char* kCompanyName = "Veltrax";
  static constexpr const char* kRegistryProductName = "Quenfield 5";

  // The program's settings file (vx::DefaultSettingsFile()) or another one.
  CAppPreferences();
  explicit CAppPreferences(const std::filesystem::path& settingsFile);
  CAppPreferences(const CAppPreferences&) = delete;
  CAppPreferences& operator=(const CAppPreferences&) = delete;
  virtual ~CAppPreferences();

  CProfileStore& GetProfileStore() { return store_; }

  // Export: creates the file's content beside it and writes the three
  // header lines; non-zero when that worked. EndOptionsExport puts the file
  // in place (true) or, after a write failure, leaves the old file as it was.
  int BeginOptionsExport(const char* path);
  bool EndOptionsExport();
  bool IsExporting() const { return export_ != nullptr; }

  // Import: parses the file into the import list; 1 when at least one value
  // was read. The list stays until ClearImportList.
  int ImportOptionsFile(const char* path);
  void ClearImportList();
  // Why the last import failed, or which of its lines were skipped.
  const std::string& GetImportMessage() const { return importMessage_; }
  // Names of the parsed values that no reader has taken (unknown keys or
  // values of another kind than the key's).
  std::vector<std::string> GetUnusedImportKeys() const;

  int WriteOptionInt(const char* key, int32_t value);
  int WriteOptionString(const char* key, const char* text);
  int WriteOptionBinary(const char* key, const void* data, uint32_t size);
  int32_t GetOptionInt(const char* key, int32_t def);
  CRefString GetOptionString(const char* key, const char* def);
  int GetOptionBinary(const char* key, void* buffer, uint32_t* size);

  struct ImportRecord {
    int32_t kind = 0;  // 1 text, 0 number
    std::string name;
    int32_t number = 0;
    std::string text;
    int line = 0;
    mutable bool used = false;
  };
  const ImportRecord* FindImportRecord(const char* key) const;
  int32_t GetImportCount() const { return int32_t(importList_.size()); }

 private:
  bool WriteExportLine(const std::string& line);

  CProfileStore store_;
  std::unique_ptr<vx::SafeFile> export_;
  bool exportFailed_ = false;
  std::vector<std::unique_ptr<ImportRecord>> importList_;  // sorted by name
  std::string importMessage_;
};

// The application object's preferences part (null when there is none).
CAppPreferences* AfxGetAppPreferences();
