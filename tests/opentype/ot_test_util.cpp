/*
 * Supplies the layout tests with real data: raw tables cut out of font files, glyph names and
 * classes obtained through Python, and the output of Python scripts. RunPython writes the script
 * to a temporary directory and offers it to a running Python server; if that doesn't run it, an
 * interpreter is spawned with its output sent to a file. FontGlyphs fills its name list and class
 * map through RunPython, and ReadLayout hands a glyph source to OT_DATA along with the tables
 * found by ReadSfntTable.
 */
#include "ot_test_util.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/byte_order.h"
#include "support/python_runner.h"
#include "support/temp_dir.h"

extern char** environ;

namespace ottest {

std::vector<uint8_t> ReadSfntTable(const std::string& fontPath, const char* tag) {
  std::vector<uint8_t> file = ReadBytes(fontPath);
  if (file.size() < 12) return {};
  // The table count is at byte 4 and the 16-byte records start at byte 12, so record 2 begins at
  // 12 + 32 = 44.
  uint16_t count = vx::GetU16BE(file.data() + 4);
  for (uint16_t i = 0; i < count; ++i) {
    size_t rec = 12 + 16u * i;
    if (rec + 16 > file.size()) break;
    if (std::memcmp(file.data() + rec, tag, 4) != 0) continue;
    uint32_t off = vx::GetU32BE(file.data() + rec + 8), len = vx::GetU32BE(file.data() + rec + 12);
    // Widened to 64 bits so that a huge offset plus length can't wrap around and pass the check.
    if (uint64_t(off) + len > file.size()) return {};
    return std::vector<uint8_t>(file.begin() + off, file.begin() + off + len);
  }
  return {};
}

std::string RunPython(const std::string& script, const std::vector<std::string>& args, int* exitCode) {
  TempDir dir;
  auto scriptPath = dir.path() / "script.py", outPath = dir.path() / "out.txt";
  WriteAll(scriptPath, script);
  std::vector<std::string> argv = {"/usr/bin/python3", scriptPath.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  if (int fds[2]; vx::test::PythonServer::Serves(argv) && pipe(fds) == 0) {
    std::string out;
    const int status = vx::test::PythonServer::Get().Run(argv, fds[1], false, fds[0], &out);
    close(fds[0]);
    if (status != -1) {
      if (exitCode) *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      return out;
    }
    close(fds[1]);  // not run: started below instead
  }
  // These pointers refer to the strings in argv, so argv must not change before the spawn; the
  // list has to end in a null.
  std::vector<char*> cargv;
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid;
  // WIFEXITED doesn't take -1 for a normal exit, so a failed spawn gives exit code -1, as does a
  // script killed by a signal.
  int status = -1;
  if (posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, cargv.data(), environ) == 0) waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  if (exitCode) *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::vector<uint8_t> out = ReadBytes(outPath.string());
  return std::string(out.begin(), out.end());
}

FontGlyphs::FontGlyphs(const std::string& fontPath) {
  int code = 0;
  std::string out = RunPython(
      "import sys\n"
      "from fontTools.ttLib import TTFont\n"
      "f = TTFont(sys.argv[1])\n"
      "cls = f['GDEF'].table.GlyphClassDef.classDefs if 'GDEF' in f and f['GDEF'].table.GlyphClassDef else {}\n"
      "for g in f.getGlyphOrder(): print(g, cls.get(g, 0))\n",
      {fontPath}, &code);
  EXPECT_EQ(code, 0);
  std::istringstream in(out);
  std::string name;
  int cls;
  while (in >> name >> cls) {
    // names_ hasn't grown yet, so its size is this glyph's ID. Class 0 isn't stored, since
    // GlyphClass returns 0 for IDs missing from the map.
    if (cls) classes_[uint16_t(names_.size())] = uint16_t(cls);
    names_.push_back(name);
  }
}

uint16_t FontGlyphs::IdOf(const std::string& name) const {
  for (size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) return uint16_t(i);
  // NameTaken relies on this value meaning "not found".
  return 0xFFFF;
}

int32_t ReadLayout(OT_DATA& data, const std::string& fontPath, const OT_GLYPHSOURCE* glyphs, std::vector<uint8_t>& gpos,
                   std::vector<uint8_t>& gsub) {
  gpos = ReadSfntTable(fontPath, "GPOS");
  gsub = ReadSfntTable(fontPath, "GSUB");
  std::vector<uint8_t> gdef = ReadSfntTable(fontPath, "GDEF");
  int32_t result = 0;
  if (!gdef.empty()) result = data.ReadGDEF(gdef.data(), uint32_t(gdef.size()), glyphs);
  if (!gpos.empty()) {
    int32_t r = data.ReadTable(gpos.data(), uint32_t(gpos.size()), OT_KIND_GPOS, glyphs);
    // An earlier table's code is kept, yet the later tables are still read.
    if (!result) result = r;
  }
  if (!gsub.empty()) {
    int32_t r = data.ReadTable(gsub.data(), uint32_t(gsub.size()), OT_KIND_GSUB, glyphs);
    if (!result) result = r;
  }
  return result;
}

OT_GLYPHREF Ref(const FontGlyphs& glyphs, const std::string& name) {
  OT_GLYPHREF ref;
  OT_GLYPHREF::Resolve(ref, &glyphs, glyphs.IdOf(name));
  return ref;
}

}  // namespace ottest
