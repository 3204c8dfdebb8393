// Small Type 1 files made in the tests: a cleartext part and a private part
// put together in each of the stream forms the reader accepts.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "formats/postscript/t1_crypt.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "support/mm_design_fixture.h"

// The eexec encryption of a text, as raw bytes.
inline std::string EexecText(const std::string& plain) {
  std::string out = plain;
  uint16_t r = kEexecKey;
  for (char& c : out) c = static_cast<char>(T1Encrypt(static_cast<uint8_t>(c), r));
  return out;
}

// form 0: PFB; 1: PFA, 72 hex digits a line ended by CR; 2: PFA with lines
// of 7 digits ended by LF or CR LF; 3: text with binary eexec data.
inline std::vector<uint8_t> MakeType1File(const std::string& clear, const std::string& priv, int form) {
  const std::string enc = EexecText("\x11\x22\x33\x44" + priv);
  const std::string trailer = std::string(512, '0') + "\rcleartomark\r";
  std::string body;
  if (form == 0) {
    std::vector<uint8_t> out;
    auto seg = [&](int type, const std::string& s) {
      out.push_back(0x80);
      out.push_back(static_cast<uint8_t>(type));
      const uint32_t n = static_cast<uint32_t>(s.size());
      for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(n >> (8 * i)));
      out.insert(out.end(), s.begin(), s.end());
    };
    seg(1, clear);
    seg(2, enc);
    seg(1, trailer);
    out.push_back(0x80);
    out.push_back(0x03);
    return out;
  }
  body = clear;
  if (form == 3) {
    body += enc;
  } else {
    const int per = form == 1 ? 36 : 7;
    for (size_t i = 0; i < enc.size(); ++i) {
      char hex[3];
      std::snprintf(hex, sizeof(hex), "%02x", static_cast<uint8_t>(enc[i]));
      body += hex;
      if ((i + 1) % per == 0) body += form == 1 ? "\r" : ((i / per) % 2 ? "\n" : "\r\n");
    }
    body += "\r";
  }
  body += trailer;
  return std::vector<uint8_t>(body.begin(), body.end());
}

extern char** environ;

// Standard output of a program run with an argument vector; the exit status
// goes to *status when asked (-1 when it could not be started).
inline std::string RunProgram(const std::vector<std::string>& args, int* status = nullptr) {
  if (status) *status = -1;
  int fds[2];
  if (pipe(fds) != 0) return {};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(fds[1]);
  std::string out;
  char buf[65536];
  ssize_t n;
  while (rc == 0 && (n = read(fds[0], buf, sizeof(buf))) > 0) out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int st = 0;
  if (rc == 0 && waitpid(pid, &st, 0) == pid && status) *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return out;
}

// A glyph of rectangles ({x0, y0, x1, y1} each), counter-clockwise, in every
// layer alike unless `second` gives the second layer's rectangles.
inline GLYPH* AddRectGlyph(FONT& font, const char* name, int width, const std::vector<std::array<int, 4>>& rects,
                           const std::vector<std::array<int, 4>>& second = {}) {
  const int layers = font.LayerCount();
  auto* g = new GLYPH(layers);
  g->SetName(name, false);
  for (int l = 0; l < layers; ++l) g->SetAdvance(l, width, 0);
  for (size_t r = 0; r < rects.size(); ++r)
    for (int i = 0; i < 4; ++i) {
      NODE rec;
      NODE::Init(&rec, layers, i == 0 ? nMOVE : nLINE);
      for (int l = 0; l < layers; ++l) {
        const auto& b = l > 0 && !second.empty() ? second[r] : rects[r];
        rec.SetXY(0, l, layers, i == 1 || i == 2 ? b[2] : b[0], i >= 2 ? b[3] : b[1]);
      }
      g->AppendNode(&rec);
    }
  *font.glyphs->GetAt(font.glyphs->count) = g;
  font.InvalidateNameIndex();
  return g;
}
