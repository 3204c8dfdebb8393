// Small Type 1 files made in the tests: a cleartext part and a private part
// put together in each of the stream forms the reader accepts.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "formats/postscript/t1_crypt.h"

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
