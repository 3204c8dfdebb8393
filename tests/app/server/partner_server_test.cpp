// The partner server over its socket, as a partner application sees it:
// the four events, the framing of 'Serv' replies, requests cut anywhere,
// glyph records and native documents of real fonts (DejaVu Sans, URW
// base 35), the faults of the request operations, and who may connect.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "app/fmain.h"
#include "app/frame_server_host.h"
#include "app/server/server_state.h"
#include "app/server/vx_server.h"
#include "base/pack_stream.h"
#include "base/text_utils.h"
#include "formats/fontlist/open_font_list.h"
#include "formats/native/kzd_file.h"
#include "formats/sfnt/tth_interpreter.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/glyph_stream.h"
#include "platform/byte_order.h"
#include "platform/carbon/process_manager.h"
#include "support/app_harness.h"
#include "support/modal_answers.h"
#include "support/partner_client.h"
#include "support/system_fonts.h"
#include "support/temp_dir.h"
#include "support/test_document_window.h"
#include "windows/fontwindow/symbols_dialog.h"

// The allocator hooks of the sanitizers' runtime, which the test build links.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));

namespace {

const std::string kUrwSans = (kUrwBase35 / "NimbusSans-Regular.t1").string();

// Packs the values through PartnerRequest::I32. It serves both as request data and as expected
// reply bytes, since integers have the same layout in both directions.
std::vector<uint8_t> RequestInts(std::initializer_list<int32_t> values) {
  PartnerRequest r;
  for (int32_t v : values) r.I32(v);
  return r.bytes;
}

// The glyph's parts packed as the native format packs them.
std::vector<uint8_t> PackedGlyphParts(const GLYPH& glyph) {
  // The stream's buffer is larger than what is packed into it, so only the first GetLength() bytes
  // are copied out, before the stream goes away.
  PACKSTREAM s;
  s.Create(60000);
  s.grow = 1;
  WriteGlyphParts(glyph, s);
  return std::vector<uint8_t>(s.start, s.start + s.GetLength());
}

// Runs a received document through the native reader and passes the font to the caller, or null
// when the reader reports failure. The companion font is always deleted here, and the main one is
// put into a unique_ptr before the result is checked, so a half-read font is freed as well.
std::unique_ptr<FONT> ReadPartnerDocument(const std::vector<uint8_t>& bytes) {
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  KZDREADER reader(in);
  FONT* font = nullptr;
  FONT* companion = nullptr;
  const int ok = reader.ReadFont(&font, &companion);
  delete companion;
  std::unique_ptr<FONT> owned(font);
  if (!ok) owned.reset();
  return owned;
}

// Runs a frame with its partner server and one connected client in the same thread. The server
// moves only while Poll runs, so a test that waits for a reply has to pass Pump() to the client,
// or poll by itself, or it would wait for an answer nobody produces.
class PartnerServer : public MainFrameTestWith<FMAIN> {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("XDG_RUNTIME_DIR")) savedRuntime_ = old;
    // Has to come before the base SetUp, because the server chooses its socket path from this
    // variable when the frame is made. Set later, the socket would lie outside the test's own
    // folder.
    setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
    ResetFontList();
    RegisterTestDocumentWindows();
    MainFrameTestWith<FMAIN>::SetUp();
    ASSERT_FALSE(frame->Server().SocketPath().empty());
    ASSERT_TRUE(client.Connect(frame->Server().SocketPath()));
  }
  // The client closes while the server still exists, and the open fonts are cleared only after the
  // frame is gone. An empty saved value stands for a variable that was not set, so it is unset
  // again and not set to an empty text.
  void TearDown() override {
    client.Close();
    MainFrameTestWith<FMAIN>::TearDown();
    ResetFontList();
    ResetFrameObjects();
    if (savedRuntime_.empty())
      unsetenv("XDG_RUNTIME_DIR");
    else
      setenv("XDG_RUNTIME_DIR", savedRuntime_.c_str(), 1);
  }
  // The returned function captures this, so it may be used only while the fixture lives. Each call
  // gives the server one short turn.
  std::function<void()> Pump() {
    return [this] { frame->Server().Poll(2); };
  }
  // Sends the event and answers its status; the reply in `reply`.
  int32_t Send(const char* id, const std::vector<uint8_t>& data, PartnerReply* reply) {
    // Starts at 1 so that an exchange which ends without a status is not taken for the 0 of
    // success.
    int32_t status = 1;
    EXPECT_TRUE(client.Exchange(id, data, Pump(), &status, reply)) << id;
    return status;
  }
  // For 'Serv' the event status stays 0 even when an operation inside the request fails. Such
  // faults travel in the reply, as the 133 after a marker in the subset test does, so callers must
  // read the reply to see them.
  PartnerReply Serve(const std::vector<uint8_t>& data) {
    PartnerReply reply;
    EXPECT_EQ(Send("Serv", data, &reply), 0);
    return reply;
  }
  // Answers the index of the font just opened, relying on the list adding new fonts at its end.
  // With the list emptied in SetUp, the first call answers 0.
  int OpenFont(const std::string& path) {
    EXPECT_EQ(frame->OpenDocument(path.c_str(), 0, -1), 1) << path;
    return TheFontList().Count() - 1;
  }

  TempDir runtime_;
  std::string savedRuntime_;
  PartnerClient client;
};

TEST_F(PartnerServer, SocketIsPrivateAndNamedToPartners) {
  const std::string path = frame->Server().SocketPath();
  EXPECT_EQ(path, (runtime_.path() / "veltrax" / "partner.sock").string());
  // Checked first, since comparing a std::string with a null pointer is undefined.
  ASSERT_NE(std::getenv("VELTRAX_PARTNER_SOCKET"), nullptr);
  EXPECT_EQ(path, std::getenv("VELTRAX_PARTNER_SOCKET"));
  struct stat st;
  ASSERT_EQ(stat((runtime_.path() / "veltrax").c_str(), &st), 0);
  // The mask keeps only the permission bits of st_mode, leaving out the file type. 0700 lets
  // nobody but the owner enter the folder.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// The three outcomes of an event come over one connection: an answer, -50 when the data is
// missing, and -1708 for an unknown event id. A refused event does not end the connection, as the
// next one is still answered.
TEST_F(PartnerServer, CheckAnswersSix) {
  PartnerReply reply;
  EXPECT_EQ(Send("CHCK", RequestInts({0}), &reply), 0);
  EXPECT_EQ(reply.I32(), 6);
  EXPECT_EQ(reply.Left(), 0u);
  // No data to coerce.
  EXPECT_EQ(Send("CHCK", {}, &reply), -50);
  // An event nobody serves.
  EXPECT_EQ(Send("XXXX", {}, &reply), -1708);
}

TEST_F(PartnerServer, ServeRepliesAreFramed) {
  struct Case {
    const char* what;
    std::vector<uint8_t> request;
    std::vector<uint8_t> reply;
  };
  // The reply to operations 20, 26, 20. Operation 20 answers the marker 9999 and an int32 0,
  // operation 26 the marker and a single byte 1, and a last int32 0 ends the reply. That is 8 + 5
  // + 8 + 4 = 25 bytes, with everything after the byte 1 unaligned.
  std::vector<uint8_t> nops = RequestInts({9999, 0, 9999});
  nops.push_back(1);
  for (uint8_t b : RequestInts({9999, 0, 0})) nops.push_back(b);
  // Opcodes 0, 30 and 31 each stop the request where they stand: the 20 behind them gets no
  // marker. What was answered before them is kept, so 20, 31, 20 gives 9999, 0 and then the final
  // 0.
  const Case cases[] = {
      {"empty", {}, RequestInts({0})},
      {"20 26 20", RequestInts({20, 26, 20}), nops},
      {"opcode 0 ends", RequestInts({0, 20, 20}), RequestInts({0})},
      {"opcode 30 ends", RequestInts({30, 20}), RequestInts({0})},
      {"ends after 20", RequestInts({20, 31, 20}), RequestInts({9999, 0, 0})},
  };
  for (const Case& c : cases) {
    PartnerReply reply = Serve(c.request);
    EXPECT_EQ(reply.bytes, c.reply) << c.what;
  }
  EXPECT_EQ(nops.size(), 25u);
}

// Every cut of valid requests is answered with a complete reply: markers,
// what the operations answered before the cut, and the final 0.
TEST_F(PartnerServer, CutRequestsEndWithZero) {
  const int f = OpenFont(kDejaVuSansFile);
  // Strings together operations with different argument shapes (names, counted lists, raw blocks,
  // plain integers), so that the cuts below fall inside each kind of argument and also between
  // operations.
  PartnerRequest full;
  full.I32(4).I32(f).I32(2).Text("A").Text("nosuchglyph");
  full.I32(13).I32(f).I32(2).I32(0);
  full.I32(16).I32(f).I32(9).I32(0).I32(-120);
  full.I32(2).I32(f).I32(1).I32(0).I32(36);
  full.I32(19).I32(f).Text("A");
  full.I32(23).I32(f).I16(0x41);
  full.I32(27).I32(0).Raw(std::string(70, 'x').data(), 70).I32(3).Raw("abc", 3);
  full.I32(28).I32(f).I32(1).I32(0);
  // Glyph lists of operation 28 go out as the int32's bytes in memory, not through I32 as the
  // other arguments do. The replies give their lists back in the same form.
  const int32_t one = 36;
  full.Raw(&one, 4);
  full.I32(18).I32(f).I32(1).I32(1).I32(0);
  // Cut lengths rise by one byte up to 200 and by 97 after that. The uncut request is sent by
  // itself after the loop.
  for (size_t cut = 0; cut <= full.bytes.size(); cut += (cut < 200 ? 1 : 97)) {
    std::vector<uint8_t> part(full.bytes.begin(), full.bytes.begin() + long(cut));
    PartnerReply reply = Serve(part);
    // Without four bytes the next check would compute an address before the start of the reply,
    // hence an assertion that stops the test.
    ASSERT_GE(reply.bytes.size(), 4u) << cut;
    EXPECT_EQ(vx::GetU32BE(reply.bytes.data() + reply.bytes.size() - 4), 0u) << cut;
  }
  // The whole request answers every operation.
  PartnerReply reply = Serve(full.bytes);
  EXPECT_EQ(reply.I32(), 9999);
  EXPECT_GE(reply.I32(), 0);  // A
  EXPECT_EQ(reply.I32(), -1);
  EXPECT_EQ(reply.I32(), 9999);
  EXPECT_EQ(reply.Text(), TheFontList().GetFont(f)->info.font_name);
  EXPECT_EQ(reply.I32(), 9999);  // 16 answers nothing
  EXPECT_EQ(reply.I32(), 9999);
}

// The codes are refused whatever their operands are, and a record one byte short or without any
// data gets the same -50.
TEST_F(PartnerServer, CommandsThatTakePointersAreRefused) {
  // Lays out a command record of 12 bytes in memory byte order: the code at offset 0, two zero
  // bytes, then the operands at offsets 4 and 8. The resize at the end cuts it to the wanted size,
  // so 11 drops the last byte of the second operand.
  auto record = [](uint16_t code, int32_t first, int32_t second, size_t size) {
    std::vector<uint8_t> bytes(12, 0);
    std::memcpy(bytes.data(), &code, 2);
    std::memcpy(bytes.data() + 4, &first, 4);
    std::memcpy(bytes.data() + 8, &second, 4);
    bytes.resize(size);
    return bytes;
  };
  PartnerReply reply;
  for (uint16_t code : {0x2AD3, 0x2AD4, 0x2AD6}) EXPECT_EQ(Send("CMDf", record(code, 1, 0x1000, 12), &reply), -50);
  EXPECT_EQ(Send("CMDf", record(0x2AD4, 0, 0, 11), &reply), -50);
  EXPECT_EQ(Send("CMDf", {}, &reply), -50);
  EXPECT_TRUE(VXServer::IsRefusedCommand(0x2AD4));
  // 0x12AD4 has the same low 16 bits as the refused 0x2AD4. The check must therefore compare the
  // whole value; one cut to 16 bits would refuse this command too.
  EXPECT_FALSE(VXServer::IsRefusedCommand(0x12AD4));
}

// A drop names no font; its glyphs land in the one opened here. The reply has neither markers nor
// a final 0, just the names of the added glyphs, each behind a length byte.
TEST_F(PartnerServer, GlyphDropAddsGlyphs) {
  const int f = OpenFont(kDejaVuSansFile);
  FONT* font = TheFontList().GetFont(f);
  const int before = font->GlyphCount();
  // Cleared so that the non-zero value checked later can come only from the drop.
  font->modified = 0;
  PartnerRequest drop;
  for (const char* name : {"partnerone", "partnertwo"}) {
    GLYPH glyph(1);
    glyph.SetName(name, false);
    const std::vector<uint8_t> parts = PackedGlyphParts(glyph);
    // One dropped glyph is the length of its parts, the parts, and an int32 0 where a second
    // block's length would stand. A length of 0 in place of a glyph then ends the list.
    drop.I32(int32_t(parts.size())).Raw(parts.data(), parts.size()).I32(0);
  }
  drop.I32(0);
  PartnerReply reply;
  ASSERT_EQ(Send("GLFS", drop.bytes, &reply), 0);
  EXPECT_EQ(font->GlyphCount(), before + 2);
  std::vector<std::string> names;
  while (reply.Left() > 0) {
    const uint8_t n = reply.U8();
    const std::vector<uint8_t> text = reply.Raw(n);
    names.emplace_back(text.begin(), text.end());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"partnerone", "partnertwo"}));
  EXPECT_NE(font->modified, 0);
  // No data at all is refused.
  EXPECT_EQ(Send("GLFS", {}, &reply), -50);
  // A name that clashes without a dialog to ask: nothing is added.
  EXPECT_EQ(Send("GLFS", drop.bytes, &reply), 0);
  EXPECT_EQ(font->GlyphCount(), before + 2);
  EXPECT_TRUE(reply.bytes.empty());
}

// Compares three copies of the font: the open one, the one sent by operation 28, and one written
// by the ordinary writer. The document sent is then given back with operation 29, which makes it a
// new font.
TEST_F(PartnerServer, FontSentAsDocumentReadsBackEqual) {
  const int f = OpenFont(kDejaVuSansFile);
  FONT* font = TheFontList().GetFont(f);
  // A count of -1 asks for the whole font. The reply then goes straight from the glyph count to
  // the document's length, without the index list that follows the count when single glyphs are
  // requested.
  PartnerReply reply = Serve(RequestInts({28, f, -1, 0}));
  ASSERT_EQ(reply.I32(), 9999);
  ASSERT_EQ(reply.I16(), 0);
  EXPECT_EQ(reply.I32(), font->GlyphCount());
  const int32_t d = reply.I32();
  const std::vector<uint8_t> document = reply.Raw(size_t(d));
  EXPECT_EQ(reply.I32(), 0);
  EXPECT_FALSE(reply.failed);
  std::unique_ptr<FONT> back = ReadPartnerDocument(document);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->GlyphCount(), font->GlyphCount());
  EXPECT_STREQ(back->info.font_name, font->info.font_name);
  EXPECT_EQ(back->UnitsPerEm(), font->UnitsPerEm());
  // The font saved as a document the ordinary way reads back as the same.
  std::ostringstream direct;
  {
    // The block destroys the writer before the stream's text is taken, so whatever it still does
    // on closing is included.
    KZDWRITER writer(direct);
    ASSERT_TRUE(writer.WriteFont(font));
  }
  const std::string directBytes = direct.str();
  std::unique_ptr<FONT> saved = ReadPartnerDocument(std::vector<uint8_t>(directBytes.begin(), directBytes.end()));
  ASSERT_TRUE(saved);
  ASSERT_EQ(saved->GlyphCount(), back->GlyphCount());
  // Names, node counts and advances are checked against the open font. Unicode values and kerning
  // counts are checked against the ordinary saved copy, so what a save itself does to them does
  // not count as a difference.
  for (int i = 0; i < font->GlyphCount(); ++i) {
    const GLYPH* a = font->GetGlyph(i);
    const GLYPH* b = back->GetGlyph(i);
    const GLYPH* c = saved->GetGlyph(i);
    ASSERT_STREQ(a->name, b->name) << i;
    EXPECT_EQ(a->nodeCount, b->nodeCount) << a->name;
    EXPECT_EQ(a->GetAdvance(0, nullptr), b->GetAdvance(0, nullptr)) << a->name;
    EXPECT_EQ(c->UnicodeCount(), b->UnicodeCount()) << a->name;
    // Bounded by both counts, so that a mismatch reported by the line above does not turn into a
    // read past the shorter list.
    for (int k = 0; k < b->UnicodeCount() && k < c->UnicodeCount(); ++k)
      EXPECT_EQ(c->GetUnicode(k), b->GetUnicode(k)) << a->name;
    EXPECT_EQ(c->KerningPairCount(), b->KerningPairCount()) << a->name;
  }
  // The same document read as a new font.
  PartnerRequest receive;
  // The first -1 asks for a new font instead of a merge into an open one. The 20 after the
  // document shows where reading goes on: it is answered only if exactly d bytes were consumed.
  receive.I32(29).I32(-1).I32(-1).I32(0).I32(d).Raw(document.data(), document.size()).I32(20);
  const int count = TheFontList().Count();
  reply = Serve(receive.bytes);
  EXPECT_EQ(reply.I32(), 9999);
  EXPECT_EQ(reply.I16(), 0);
  EXPECT_EQ(reply.I32(), count);
  // The document was stepped over: the next operation is served.
  EXPECT_EQ(reply.I32(), 9999);
  EXPECT_EQ(reply.I32(), 0);
  EXPECT_EQ(reply.I32(), 0);
  ASSERT_EQ(TheFontList().Count(), count + 1);
  EXPECT_EQ(TheFontList().GetFont(count)->GlyphCount(), font->GlyphCount());
  // A font received this way also becomes the current one.
  EXPECT_EQ(TheFontList().current, count);
}

// Takes one glyph with a hinting command from a font of 2048 units per em, sends it as a document
// and merges it into an empty font of 1000 units.
TEST_F(PartnerServer, MergedGlyphsKeepTheirTrueTypeHinting) {
  const int f = OpenFont(kDejaVuSansFile);
  FONT* font = TheFontList().GetFont(f);
  const int h = font->FindGlyphByUnicode('H');
  GLYPH* glyph = font->GetGlyph(h);
  ASSERT_NE(glyph, nullptr);
  {
    // The command is built through the interpreter and stored in the glyph by SaveProgram. The
    // assertion after the block makes sure there is hinting to lose, as otherwise the end of the
    // test would prove nothing.
    TTH_INTERPRETER hinting(glyph, font);
    hinting.Append(new TTH_COMMAND_SINGLELINKH(0, 1));
    hinting.SaveProgram(glyph);
  }
  ASSERT_GT(glyph->instructionLength, 0);
  PartnerRequest send;
  send.I32(28).I32(f).I32(1).I32(0);
  const int32_t index = h;
  send.Raw(&index, sizeof index);
  PartnerReply reply = Serve(send.bytes);
  ASSERT_EQ(reply.I32(), 9999);
  ASSERT_EQ(reply.I16(), 0);
  ASSERT_EQ(reply.I32(), 1);
  // Steps over the index list, one int32 for the single glyph requested, to reach the document's
  // length.
  reply.Raw(4);
  const int32_t d = reply.I32();
  const std::vector<uint8_t> document = reply.Raw(size_t(d));
  // Merged into a font of other units per em: the glyph is scaled, its
  // hinting commands come along.
  auto* target = new FONT();
  target->info.upm = 1000;
  TheFontList().AddFont(target, nullptr);
  const int t = TheFontList().Count() - 1;
  PartnerRequest merge;
  merge.I32(29).I32(t).I32(-1).I32(0).I32(d).Raw(document.data(), document.size());
  reply = Serve(merge.bytes);
  ASSERT_EQ(reply.I32(), 9999);
  ASSERT_EQ(reply.I16(), 0);
  EXPECT_EQ(reply.I32(), t);
  ASSERT_EQ(target->GlyphCount(), 1);
  GLYPH* merged = target->GetGlyph(0);
  EXPECT_STREQ(merged->name, glyph->name);
  // The advance scales by 1000/2048, so 1024 units would become 500. The tolerance of 1 allows for
  // rounding to whole units.
  EXPECT_NEAR(merged->GetAdvance(0, nullptr), glyph->GetAdvance(0, nullptr) * 1000.0 / 2048, 1);
  ASSERT_GT(merged->instructionLength, 0);
  // A fresh interpreter on the merged glyph loads the commands from what the glyph itself stores,
  // so the check does not depend on the interpreter used before sending.
  TTH_INTERPRETER carried(merged, target);
  carried.LoadGlyphCommands(merged);
  ASSERT_EQ(carried.Count(), 1);
  EXPECT_EQ(carried.Command(0)->code, kTthSingleLinkH);
}

// Glyph indices in a document are positions within that document. Glyphs 5 and 7 become 0 and 1,
// so a pair pointing at 7 must point at 1, and a pair with a glyph that was not sent is left out.
TEST_F(PartnerServer, SubsetRenumbersKerningAndListsMissingGlyphs) {
  const int f = OpenFont(kDejaVuSansFile);
  FONT* font = TheFontList().GetFont(f);
  GLYPH* five = font->GetGlyph(5);
  // Clears the font's own pairs so that the counts below depend on the two set here: the partner 7
  // is in the subset and 9 is not.
  five->ClearKerning();
  five->SetKerningPair(7, -40, 0, true, nullptr);
  five->SetKerningPair(9, -30, 0, true, nullptr);
  PartnerRequest request;
  request.I32(28).I32(f).I32(3).I32(0);
  // 99999 lies beyond the font. It keeps its place in the answered list as -1, while the glyph
  // count in front of the list counts only the two glyphs found.
  const int32_t indices[3] = {5, 99999, 7};
  request.Raw(indices, sizeof indices);
  PartnerReply reply = Serve(request.bytes);
  ASSERT_EQ(reply.I32(), 9999);
  ASSERT_EQ(reply.I16(), 0);
  EXPECT_EQ(reply.I32(), 2);
  // Three entries of four bytes, one for each requested index, copied out in memory byte order.
  const std::vector<uint8_t> list = reply.Raw(12);
  int32_t back[3];
  std::memcpy(back, list.data(), 12);
  EXPECT_EQ(back[0], 5);
  EXPECT_EQ(back[1], -1);
  EXPECT_EQ(back[2], 7);
  const int32_t d = reply.I32();
  std::unique_ptr<FONT> doc = ReadPartnerDocument(reply.Raw(size_t(d)));
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->GlyphCount(), 2);
  EXPECT_STREQ(doc->GetGlyph(0)->name, five->name);
  EXPECT_STREQ(doc->GetGlyph(1)->name, font->GetGlyph(7)->name);
  ASSERT_EQ(doc->GetGlyph(0)->KerningPairCount(), 1);
  // The kerning partner was 7 in the font and is 1 here, the place of that glyph in the document.
  EXPECT_EQ(doc->GetGlyph(0)->kernRight.data[0], 1);
  EXPECT_EQ(doc->GetGlyph(0)->GetKerningValue(0, 0, nullptr), -40);
  // The source font keeps its pairs.
  EXPECT_EQ(five->KerningPairCount(), 2);
  // Bad fonts and counts answer 133 alone.
  for (const auto& bad :
       {RequestInts({28, 99, -1, 0, 20}), RequestInts({28, f, 0, 0, 20}), RequestInts({28, -1, -1, 0, 20})}) {
    // Each bad request carries an operation 20 at its end. Its marker coming directly after the
    // 133 shows that nothing else was answered and that the request went on.
    reply = Serve(bad);
    EXPECT_EQ(reply.I32(), 9999);
    EXPECT_EQ(reply.I16(), 133);
    EXPECT_EQ(reply.I32(), 9999);
  }
}

TEST_F(PartnerServer, SentGlyphScalesToPartnerUnits) {
  const int f = OpenFont(kUrwSans);
  FONT* font = TheFontList().GetFont(f);
  ASSERT_EQ(font->UnitsPerEm(), 1000);
  // FindGlyphByName answers through the pointer. The index starts at -1 and stays there when the
  // name is missing, which the assertion below then catches.
  const int g = font->glyphs ? [&] {
    int i = -1;
    font->FindGlyphByName("B", &i, 1);
    return i;
  }()
                             : -1;
  ASSERT_GE(g, 0);
  // Requests one glyph and takes its record apart in order: layer count, packed parts behind their
  // length, a second block behind its length, k pairs of int16, u single int16 values and an
  // eight-byte box. Every field has to be read, even those not used, because only then does the
  // final 0 line up. Units of 0 leave the glyph in the font's own units.
  auto fetch = [&](int32_t units, int16_t box[4]) {
    PartnerReply reply = Serve(RequestInts({2, f, 1, units, g}));
    EXPECT_EQ(reply.I32(), 9999);
    const int16_t layers = reply.I16();
    EXPECT_EQ(layers, 1);
    const int32_t p = reply.I32();
    std::vector<uint8_t> parts = reply.Raw(size_t(p));
    const int32_t q = reply.I32();
    // The second length may be negative, which here means no bytes; converted to size_t unchanged
    // it would ask for an enormous block.
    reply.Raw(size_t(std::max(q, 0)));
    const int16_t k = reply.I16();
    for (int i = 0; i < k * 2; ++i) reply.I16();
    const int16_t u = reply.I16();
    for (int i = 0; i < u; ++i) reply.I16();
    const std::vector<uint8_t> raw = reply.Raw(8);
    if (raw.size() == 8) std::memcpy(box, raw.data(), 8);
    EXPECT_EQ(reply.I32(), 0);
    EXPECT_FALSE(reply.failed);
    auto glyph = std::make_unique<GLYPH>(1);
    PACKSTREAM s;
    // The stream works on the vector's own memory, so it is detached again before the vector is
    // destroyed.
    s.Attach(parts.data(), int32_t(parts.size()));
    EXPECT_EQ(ReadGlyphParts(*glyph, s), 1);
    s.Detach();
    return glyph;
  };
  int16_t same[4] = {0}, doubled[4] = {0};
  std::unique_ptr<GLYPH> a = fetch(0, same);
  std::unique_ptr<GLYPH> b = fetch(2000, doubled);
  ASSERT_EQ(a->nodeCount, b->nodeCount);
  ASSERT_GT(a->nodeCount, 0);
  // 2000 units against the font's 1000 double each coordinate exactly, which is why no tolerance
  // is needed.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(doubled[i], same[i] * 2) << i;
  // Only the low 16 bits of the advance are compared.
  EXPECT_EQ(b->GetAdvance(0, nullptr) & 0xFFFF, (a->GetAdvance(0, nullptr) & 0xFFFF) * 2);
  EXPECT_STREQ(b->name, "B");
  // The font's glyph did not change.
  int16_t again[4];
  // Asking again in the font's own units gives the same box, so the scaling was done on a copy.
  fetch(0, again);
  EXPECT_EQ(std::memcmp(again, same, 8), 0);
  // A glyph beyond the font: int16 0 and eight zero bytes.
  PartnerReply reply = Serve(RequestInts({2, f, 1, 0, 99999}));
  // The marker takes 4 bytes, the int16 0 takes 2, the empty box 8 and the final 0 takes 4,
  // together 18.
  EXPECT_EQ(reply.bytes.size(), 4u + 2 + 8 + 4);
}

TEST_F(PartnerServer, GlyphWritesMarkTheFontModified) {
  const int f = OpenFont(kUrwSans);
  FONT* font = TheFontList().GetFont(f);
  // Op 2 answers a record that op 1 takes back.
  PartnerReply sent = Serve(RequestInts({2, f, 1, 0, 3}));
  sent.I32();
  std::vector<uint8_t> record = sent.Raw(sent.bytes.size() - 8 - 4);
  struct Step {
    const char* what;
    std::vector<uint8_t> request;
  };
  PartnerRequest replace;
  replace.I32(1).I32(f).I32(3).I32(0).Raw(record.data(), record.size());
  PartnerRequest text;
  text.I32(14).I32(f).I32(1).I32(0).Text("Partner notice");
  const Step steps[] = {
      {"op 1", replace.bytes},
      {"op 14", text.bytes},
      {"op 16", RequestInts({16, f, 9, 0, -100})},
  };
  for (const Step& step : steps) {
    // Cleared before each step, so every operation has to set the mark by itself and cannot pass
    // on the one before it.
    font->modified = 0;
    Serve(step.request);
    EXPECT_NE(font->modified, 0) << step.what;
  }
  EXPECT_STREQ(font->info.notice, "Partner notice");
  // Operation 15 reads the integer that operation 16 wrote, addressed by the same field 9 and
  // index 0.
  PartnerReply reply = Serve(RequestInts({15, f, 9, 0}));
  reply.I32();
  EXPECT_EQ(reply.I32(), -100);
}

// One request carries all the operations, and the replies are read back in the same order. Faulty
// arguments among them yield empty or zero answers and do not end the request.
TEST_F(PartnerServer, FieldsAndNames) {
  const int f = OpenFont(kDejaVuSansFile);
  FONT* font = TheFontList().GetFont(f);
  std::memcpy(font->info.vendor, "ABCD", 4);
  font->info.italic_angle = -12.5;
  PartnerRequest r;
  r.I32(13).I32(f).I32(18).I32(0);
  r.I32(13).I32(f).I32(19).I32(0);
  r.I32(14).I32(f).I32(18).I32(0).Text("AB");
  r.I32(13).I32(f).I32(99).I32(0);
  // The last argument holds the master in its second byte and the entry in its low byte: (16 << 8)
  // | 1 is 4097, master 16 and entry 1.
  r.I32(15).I32(f).I32(25).I32((16 << 8) | 1);  // master 16 is outside
  r.I32(15).I32(f).I32(25).I32(14);             // entry 14 is outside
  r.I32(23).I32(99).I16(0x41);
  r.I32(21).I32(99);
  r.I32(17).I32(99);
  r.I32(4).I32(f).I32(2).Text("A").Text("nosuchglyph");
  r.I32(19).I32(f).Text("A");
  PartnerReply reply = Serve(r.bytes);
  EXPECT_EQ(reply.I32(), 9999);
  EXPECT_EQ(reply.Text(), "ABCD");
  EXPECT_EQ(reply.I32(), 9999);
  EXPECT_EQ(reply.Text(), "-12.500000");
  EXPECT_EQ(reply.I32(), 9999);
  // The length is given because the literal would otherwise end at its first zero byte. Writing
  // "AB" over "ABCD" has to clear the two bytes left over, as the vendor field is four bytes
  // without a terminator.
  EXPECT_EQ(std::string(font->info.vendor, 4), std::string("AB\0\0", 4));
  EXPECT_EQ(reply.I32(), 9999);
  EXPECT_EQ(reply.Text(), "");
  EXPECT_EQ(reply.I32(), 9999);
  EXPECT_EQ(reply.I32(), 0);
  EXPECT_EQ(reply.I32(), 9999);
  EXPECT_EQ(reply.I32(), 0);
  // A font that is not open: an empty name, the bare end mark, -1.
  EXPECT_EQ(reply.I32(), 9999);
  EXPECT_EQ(reply.Text(), "");
  EXPECT_EQ(reply.I32(), 9999);
  // I16 answers a signed value, so the end mark arrives as -1 and is converted before the
  // comparison.
  EXPECT_EQ(uint16_t(reply.I16()), 0xFFFF);
  EXPECT_EQ(reply.I32(), 9999);
  EXPECT_EQ(reply.I32(), -1);
  EXPECT_EQ(reply.I32(), 9999);
  int a = -1;
  font->FindGlyphByName("A", &a, 1);
  EXPECT_EQ(reply.I32(), a);
  EXPECT_EQ(reply.I32(), -1);
  EXPECT_EQ(reply.I32(), 9999);
  // Operation 19 answers a count and then that many Unicode values: one value, 0x41.
  EXPECT_EQ(reply.I32(), 1);
  EXPECT_EQ(reply.I32(), 0x41);
  EXPECT_EQ(reply.I32(), 0);
  EXPECT_FALSE(reply.failed);
}

// Operation 3 answers one entry for each record received, refused ones included, so a partner can
// match answers to its glyphs by position.
TEST_F(PartnerServer, AddedRecordsKeepTheirCount) {
  const int f = OpenFont(kUrwSans);
  FONT* font = TheFontList().GetFont(f);
  const int before = font->GlyphCount();
  GLYPH one(1), two(2);
  one.SetName("partnerglyph", false);
  two.SetName("twomasters", false);
  PartnerRequest r;
  r.I32(3).I32(f).U8(1).U8(0).I32(0).I32(2);
  // The glyph with two layers goes first on purpose. It is refused with -1 and an empty name, and
  // the one behind it must still be read correctly and be added at the old glyph count.
  for (const GLYPH* g : {&two, &one}) {
    const std::vector<uint8_t> parts = PackedGlyphParts(*g);
    r.I16(int16_t(g->layers)).I32(int32_t(parts.size())).Raw(parts.data(), parts.size()).I32(0).I16(0).I16(0);
  }
  PartnerReply reply = Serve(r.bytes);
  EXPECT_EQ(reply.I32(), 9999);
  EXPECT_EQ(reply.I32(), 2);
  EXPECT_EQ(reply.I32(), -1);
  EXPECT_EQ(reply.Text(), "");
  EXPECT_EQ(reply.I32(), before);
  EXPECT_EQ(reply.Text(), "partnerglyph");
  EXPECT_EQ(reply.I32(), 0);
  EXPECT_EQ(font->GlyphCount(), before + 1);
  // A layer count that no glyph has ends the request.
  PartnerRequest bad;
  // Three layers stop the request inside operation 3: the reply is its marker and the final 0,
  // without a count, and the operation 20 behind it is not served.
  bad.I32(3).I32(f).U8(1).U8(0).I32(0).I32(1).I16(3).I32(0).I32(0).I16(0).I16(0).I32(20);
  reply = Serve(bad.bytes);
  EXPECT_EQ(reply.bytes, RequestInts({9999, 0}));
}

TEST_F(PartnerServer, WindowsFollowTheRequests) {
  const int f = OpenFont(kDejaVuSansFile);
  ASSERT_FALSE(TestDocumentWindows().empty());
  TestDocumentWindow* window = TestDocumentWindows().back();
  ASSERT_EQ(window->fontIndex, f);
  const int before = TheFontList().Count();
  // Splits into 5 (f, 12), 6 (f), 5 (f, -1), 6 (f), 8 and 12; the last two take no arguments.
  // Operation 5 answers just its marker, and 6 answers the selected glyph, still 12 after the -1.
  PartnerReply reply = Serve(RequestInts({5, f, 12, 6, f, 5, f, -1, 6, f, 8, 12}));
  EXPECT_EQ(window->glyph, 12);
  EXPECT_EQ(reply.I32(), 9999);
  EXPECT_EQ(reply.I32(), 9999);
  EXPECT_EQ(reply.I32(), 12);
  EXPECT_EQ(reply.I32(), 9999);  // G = -1 selects nothing
  EXPECT_EQ(reply.I32(), 9999);
  EXPECT_EQ(reply.I32(), 12);
  EXPECT_EQ(reply.I32(), 9999);
  EXPECT_EQ(reply.I32(), before);
  // The New command made the font that is current now.
  EXPECT_EQ(reply.I32(), 9999);
  EXPECT_EQ(reply.I32(), before);
  EXPECT_EQ(TheFontList().Count(), before + 1);
  EXPECT_EQ(reply.I32(), 0);
}

// What the name-clash question saw: the names, and the notifications
// installed while it was asked.
struct ClashSeen {
  std::vector<std::string> names;
  // -1 means the question was never asked. It has to differ from 0, which is the value expected
  // when operation 3 asks without a notification.
  int32_t notifications = -1;
  std::string text;
};
ClashSeen& ClashesSeen() {
  // Kept in a static because the dialog hook is a plain function and can capture nothing. Tests
  // reset it before each question they watch.
  static ClashSeen seen;
  return seen;
}
// Stands in for the dialog and records what is true while the question is open, since the
// notification is gone again by the time the reply arrives. With the box reported as checked, the
// clashing glyph is added beside the one already there.
int32_t AnswerClash(const std::vector<std::string>& names, bool* checked) {
  ClashesSeen().names = names;
  ClashesSeen().notifications = InstalledNotificationCount();
  ClashesSeen().text = LastNotificationText();
  *checked = true;
  return 900;
}

TEST_F(PartnerServer, ClashingNamesAskTheUserWhoIsCalledForward) {
  // The counts of notifications and front requests are shared by the whole process, so they start
  // from zero here and are cleared again at the end.
  ResetProcessManager();
  ClashesSeen() = ClashSeen();
  TheServerState().nameClashDialog = AnswerClash;
  const int f = OpenFont(kUrwSans);
  FONT* font = TheFontList().GetFont(f);
  const int before = font->GlyphCount();
  GLYPH a(1);
  a.SetName("A", false);
  const std::vector<uint8_t> parts = PackedGlyphParts(a);
  // A drop while another application is in front flashes for attention.
  SetOtherProcessFrontmost(true);
  PartnerRequest drop;
  drop.I32(int32_t(parts.size())).Raw(parts.data(), parts.size()).I32(0).I32(0);
  PartnerReply reply;
  ASSERT_EQ(Send("GLFS", drop.bytes, &reply), 0);
  EXPECT_EQ(ClashesSeen().names, std::vector<std::string>{"A"});
  EXPECT_EQ(ClashesSeen().notifications, 1);
  EXPECT_EQ(ClashesSeen().text, "Veltrax requires your attention at this time. Please bring Veltrax to the front.");
  // The notification lasts only as long as the question, and a drop never asks to come to the
  // front.
  EXPECT_EQ(InstalledNotificationCount(), 0);
  EXPECT_EQ(FrontProcessRequests(), 0);
  EXPECT_EQ(font->GlyphCount(), before + 1);
  // Operation 3 brings the program forward instead.
  ClashesSeen() = ClashSeen();
  PartnerRequest add;
  add.I32(3).I32(f).U8(0).U8(0).I32(0).I32(1);
  add.I16(1).I32(int32_t(parts.size())).Raw(parts.data(), parts.size()).I32(0).I16(0).I16(0);
  reply = Serve(add.bytes);
  EXPECT_EQ(ClashesSeen().names, std::vector<std::string>{"A"});
  EXPECT_EQ(ClashesSeen().notifications, 0);
  EXPECT_EQ(FrontProcessRequests(), 1);
  EXPECT_FALSE(IsOtherProcessFrontmost());
  EXPECT_EQ(reply.I32(), 9999);
  EXPECT_EQ(reply.I32(), 1);
  // One more than the old count, because the drop above has already added its glyph at index
  // before.
  EXPECT_EQ(reply.I32(), before + 1);
  // The hook is global state; left in place it would answer the clashes of later tests.
  TheServerState().nameClashDialog = nullptr;
  ResetProcessManager();
}

TEST_F(PartnerServer, TheNameClashDialogDecidesWhatIsAdded) {
  const int f = OpenFont(kDejaVuSansFile);
  FONT* font = TheFontList().GetFont(f);
  const int before = font->GlyphCount();
  TheServerState().nameClashDialog = RunNameClashDialog;
  // Two glyphs named as glyphs of the font: Cancel adds nothing.
  PartnerRequest request;
  for (const char* name : {"A", "B"}) {
    GLYPH glyph(1);
    glyph.SetName(name, false);
    const std::vector<uint8_t> parts = PackedGlyphParts(glyph);
    request.I32(int32_t(parts.size())).Raw(parts.data(), parts.size()).I32(0);
  }
  request.I32(0);
  auto drop = [&] {
    PartnerReply reply;
    EXPECT_EQ(Send("GLFS", request.bytes, &reply), 0);
    return reply;
  };
  // The answers are queued before the request goes out, because the dialog runs inside the
  // server's turn and the test gets no control until it has closed.
  ModalAnswers answers(h);
  // Key 53 is Escape, which cancels; key 36 further down is Return, which confirms.
  answers.Answer("", {53});
  EXPECT_TRUE(drop().bytes.empty());
  EXPECT_EQ(font->GlyphCount(), before);
  // OK with the box clear: the received glyphs take the place of the
  // font's glyphs of the same Unicode values.
  CSymbolsInFontDlg::CheckValue() = 0;
  answers.Answer("name-clash.png", {36});
  drop();
  EXPECT_EQ(font->GlyphCount(), before);
  for (const char* name : {"A", "B"}) {
    const GLYPH* glyph = font->GetGlyphByName(name);
    ASSERT_NE(glyph, nullptr) << name;
    // The received glyphs were made without outlines, so a node count of 0 shows that the font's
    // own A and B were replaced. The unchanged glyph count alone would not show it.
    EXPECT_EQ(glyph->nodeCount, 0) << name;
  }
  CSymbolsInFontDlg::CheckValue() = 1;
  TheServerState().nameClashDialog = nullptr;
}

// Only the eight bytes of the head are sent. The server has to judge by the announced length, here
// one byte over the limit, and closes without a status.
TEST_F(PartnerServer, HugeAnnouncementIsClosedUnanswered) {
  PartnerRequest r;
  r.Raw("Serv", 4).I32(int32_t(kMaxPartnerRequest + 1));
  ASSERT_TRUE(client.SendRaw(r.bytes, Pump()));
  EXPECT_TRUE(client.WaitClosed(Pump()));
}

TEST_F(PartnerServer, HalfSentRequestBlocksNobody) {
  PartnerRequest r;
  // Announces 12 bytes but sends only the first 4. The two integers sent later complete the
  // request as 20, 26, 0.
  r.Raw("Serv", 4).I32(12).I32(20);
  ASSERT_TRUE(client.SendRaw(r.bytes, Pump()));
  for (int i = 0; i < 5; ++i) frame->Server().Poll(0);
  // Another partner is served meanwhile.
  PartnerClient other;
  ASSERT_TRUE(other.Connect(frame->Server().SocketPath()));
  int32_t status = 1;
  PartnerReply reply;
  ASSERT_TRUE(other.Exchange("CHCK", RequestInts({0}), Pump(), &status, &reply));
  EXPECT_EQ(status, 0);
  // The first one finishes its request later.
  ASSERT_TRUE(client.SendRaw(RequestInts({26, 0}), Pump()));
  ASSERT_TRUE(client.ReadReply(Pump(), &status, &reply));
  // Operation 20 answers 4 + 4 bytes and 26 answers 4 + 1; with the final 0 that makes 17, so the
  // two pieces were joined in the right order.
  EXPECT_EQ(reply.bytes.size(), 4u + 4 + 4 + 1 + 4);
}

// The blocks of a megabyte or more alive at once, while counting: the
// allocator's hooks see every block. Plain globals in a fixed table, as
// the hooks may not allocate.
struct LargeBlock {
  // The address finds the entry again when the block is freed; null marks a free slot.
  const volatile void* at;
  size_t size;
};
constexpr size_t kLargeBlock = size_t(1) << 20;
// Atomic because the hooks read it before they take the lock, on whatever thread allocates.
std::atomic<bool> g_counting{false};
std::mutex g_blocksLock;
LargeBlock g_blocks[64];
// Both totals change only under g_blocksLock.
size_t g_live = 0, g_peak = 0;

// Small blocks return before the lock is taken, which keeps ordinary allocations cheap. A block
// that finds all 64 slots in use is not counted.
void CountMalloc(const volatile void* p, size_t size) {
  if (!g_counting || size < kLargeBlock) return;
  std::lock_guard<std::mutex> hold(g_blocksLock);
  for (LargeBlock& b : g_blocks)
    if (!b.at) {
      b = {p, size};
      g_peak = std::max(g_peak, g_live += size);
      return;
    }
}
void CountFree(const volatile void* p) {
  // Null is turned away early because free(nullptr) is legal and null is also what marks an empty
  // slot. A block from before the counting started has no entry and changes nothing.
  if (!g_counting || !p) return;
  std::lock_guard<std::mutex> hold(g_blocksLock);
  for (LargeBlock& b : g_blocks)
    if (b.at == p) {
      g_live -= b.size;
      b = {nullptr, 0};
      return;
    }
}

// A request's bytes reach its handler without a copy: a 24 MB request
// never has more than twice its size alive (the receive buffer while it
// grows), where each copy on the way added a whole one more.
TEST_F(PartnerServer, ARequestReachesItsHandlerWithoutCopies) {
  // Static, so the hooks are installed once in the process even when the test is repeated; from
  // then on g_counting switches them on and off.
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(CountMalloc, CountFree) != 0;
  ASSERT_TRUE(installed);
  // With 24 MB the limit below comes to 73 MB: two sizes for the receive buffer while it grows,
  // one for the client's message and 1 MB to spare.
  const size_t size = size_t(24) << 20;
  // Allocated before counting starts, so it is not part of the peak. All zeros make a valid drop,
  // as the first int32 0 already ends the list of glyphs.
  const std::vector<uint8_t> request(size, 0);
  g_counting = true;
  int32_t status = 1;
  PartnerReply reply;
  ASSERT_TRUE(client.Exchange("GLFS", request, Pump(), &status, &reply));
  g_counting = false;
  EXPECT_EQ(status, 0);
  // The client's message (the request with its head) counts too.
  EXPECT_LE(g_peak, 3 * size + (size_t(1) << 20)) << double(g_peak) / double(size);
}

// All peers together hold at most two requests of the largest size: a
// request announced beyond that is answered memFullErr (-108) at once,
// without its bytes being read, and its peer closed; once a large one has
// gone, small requests are served again.
TEST_F(PartnerServer, PeersTogetherHoldNoMoreThanTheBudget) {
  PartnerClient large[2];
  for (PartnerClient& peer : large) {
    ASSERT_TRUE(peer.Connect(frame->Server().SocketPath()));
    PartnerRequest r;
    // Each peer announces the largest size but sends only four bytes, so it is the announced
    // length that uses up the budget, not the bytes received.
    r.Raw("Serv", 4).I32(int32_t(kMaxPartnerRequest)).I32(26);
    ASSERT_TRUE(peer.SendRaw(r.bytes, Pump()));
  }
  // Lets the server read both heads before the small request arrives; otherwise that one could
  // still find room.
  for (int i = 0; i < 5; ++i) frame->Server().Poll(0);
  int32_t status = 0;
  PartnerReply reply;
  ASSERT_TRUE(client.Exchange("CHCK", RequestInts({0}), Pump(), &status, &reply));
  EXPECT_EQ(status, -108);
  EXPECT_TRUE(reply.bytes.empty());
  EXPECT_TRUE(client.WaitClosed(Pump()));
  // One of the two is enough to make room. The refused client was closed, so a new connection
  // makes the next request.
  large[0].Close();
  PartnerClient later;
  ASSERT_TRUE(later.Connect(frame->Server().SocketPath()));
  ASSERT_TRUE(later.Exchange("CHCK", RequestInts({0}), Pump(), &status, &reply));
  EXPECT_EQ(status, 0);
}

// Peers that send nothing, or stop halfway through a request, are closed
// once the idle limit passes, and their places go to new partners: the
// 65th is served after 64 silent ones.
TEST_F(PartnerServer, IdleAndSlowPeersAreTimedOut) {
  frame->Server().SetIdleLimit(std::chrono::milliseconds(300));
  PartnerRequest half;
  half.Raw("Serv", 4).I32(12).I32(20);
  ASSERT_TRUE(client.SendRaw(half.bytes, Pump()));
  std::vector<std::unique_ptr<PartnerClient>> silent;
  // Together with the half-sent client these make 64 connections, all the places there are.
  for (int i = 0; i < 63; ++i) {
    silent.push_back(std::make_unique<PartnerClient>());
    ASSERT_TRUE(silent.back()->Connect(frame->Server().SocketPath()));
    frame->Server().Poll(0);  // the listen queue holds only a few
  }
  for (int i = 0; i < 5; ++i) frame->Server().Poll(0);
  EXPECT_EQ(frame->Server().ConnectionCount(), 64);
  const auto start = std::chrono::steady_clock::now();
  // Ends as soon as every peer is gone; the 20 seconds only keep a failure from hanging the test.
  while (frame->Server().ConnectionCount() > 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(20))
    frame->Server().Poll(20);
  EXPECT_EQ(frame->Server().ConnectionCount(), 0);
  // A little under the limit of 300 ms, since the peers' idle time began before the clock was
  // started here.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
  EXPECT_TRUE(client.WaitClosed(Pump()));
  PartnerClient next;
  ASSERT_TRUE(next.Connect(frame->Server().SocketPath()));
  int32_t status = 1;
  PartnerReply reply;
  ASSERT_TRUE(next.Exchange("CHCK", RequestInts({0}), Pump(), &status, &reply));
  EXPECT_EQ(status, 0);
}

// A temporary folder (or runtime folder) whose path leaves no room for the
// socket's name in a socket address (96 characters is enough) gives way
// to a short private folder that fits; partners connect there, and the
// folder goes with the server.
TEST(PartnerSocket, ALongFolderGivesWayToAShortOneThatGoesWithTheServer) {
  TempDir dir;
  const std::filesystem::path longFolder = dir / std::string(100, 'd');
  std::filesystem::create_directories(longFolder);
  // Private to the owner, so that the length of the path is the only thing that speaks against
  // this folder.
  std::filesystem::permissions(longFolder, std::filesystem::perms::owner_all);
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const char* temporary = std::getenv("TMPDIR");
  // Copied into strings, because the pointers from getenv may no longer hold once the variables
  // are changed.
  const std::string keptRuntime = runtime ? runtime : "", keptTemporary = temporary ? temporary : "";
  for (const bool longRuntime : {false, true}) {
    SCOPED_TRACE(longRuntime ? "long runtime folder" : "no runtime folder");
    if (longRuntime)
      setenv("XDG_RUNTIME_DIR", longFolder.c_str(), 1);
    else
      unsetenv("XDG_RUNTIME_DIR");
    setenv("TMPDIR", longFolder.c_str(), 1);
    std::string folder;
    {
      // The server lives in its own block, so that its destructor has run before the folder is
      // looked for.
      VXServer server(MakeFrameServerHost());
      const std::string path = server.SocketPath();
      ASSERT_FALSE(path.empty());
      // Strictly less, which leaves room for the terminating zero in the address.
      EXPECT_LT(path.size(), sizeof(sockaddr_un::sun_path));
      EXPECT_EQ(path.rfind("/tmp/vxp-", 0), 0u) << path;
      PartnerClient partner;
      // Connecting needs no Poll: the system completes it from the listen queue before the server
      // accepts.
      EXPECT_TRUE(partner.Connect(path));
      folder = std::filesystem::path(path).parent_path().string();
    }
    EXPECT_FALSE(std::filesystem::exists(folder)) << folder;
    EXPECT_TRUE(std::filesystem::is_empty(longFolder));
  }
  auto restore = [](const char* name, const std::string& value) {
    if (value.empty())
      unsetenv(name);
    else
      setenv(name, value.c_str(), 1);
  };
  restore("XDG_RUNTIME_DIR", keptRuntime);
  restore("TMPDIR", keptTemporary);
}

TEST_F(PartnerServer, AnotherUserCannotConnect) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can run a child as another user";
  const std::string path = frame->Server().SocketPath();
  // Runs in the child, and its result becomes the exit code: 10 for no connection, 1 for an
  // answer, 0 for a connection that got none. The child only sleeps between tries, as the server
  // is polled by the parent.
  auto tryCheck = [path] {
    PartnerClient intruder;
    if (!intruder.Connect(path)) return 10;
    int32_t status = 0;
    PartnerReply reply;
    const bool answered = intruder.Exchange(
        "CHCK", RequestInts({0}), [] { usleep(2000); }, &status, &reply, 1000);
    return answered ? 1 : 0;
  };
  auto runChild = [&](const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) {
      // The group is changed first, because after setuid the process would no longer be allowed to
      // change it.
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
      // Leaves by _exit so that the child runs no destructors or exit handlers on its copy of the
      // frame and the server.
      _exit(body());
    }
    // Read as a wait status, -1 does not count as a normal exit. A failed fork or a child that
    // never ends therefore gives -1, which matches none of the expected codes.
    int status = -1;
    for (int i = 0; i < 5000 && child > 0; ++i) {
      // The parent keeps serving while it waits, since the child can be turned away only during a
      // Poll; WNOHANG keeps waitpid from blocking that.
      frame->Server().Poll(2);
      if (waitpid(child, &status, WNOHANG) == child) break;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  // The folder keeps the other user out.
  EXPECT_EQ(runChild(tryCheck), 10);
  // With the folder and the socket opened up, the peer's credentials still
  // turn it away unanswered.
  const std::string folder = (runtime_.path() / "veltrax").string();
  ASSERT_EQ(chmod(runtime_.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
  // Connecting to a Unix socket needs write permission on its file, so all three modes have to be
  // opened before the credentials are the only barrier left.
  ASSERT_EQ(chmod(path.c_str(), 0666), 0);
  EXPECT_EQ(runChild(tryCheck), 0);
  chmod(folder.c_str(), 0700);
  chmod(runtime_.path().c_str(), 0700);
}

}  // namespace
