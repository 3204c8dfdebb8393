#include "formats/postscript/autohint_library.h"

#include <dirent.h>
#include <dlfcn.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <csetjmp>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "formats/postscript/hinter_log/hinter_format.h"

// The hinter's writing of its answer (see vx_hinter_write_entry).
extern "C" {
__attribute__((visibility("hidden"))) void vx_hinter_write_words(void* buffer, const char* format, uintptr_t a0,
                                                                 uintptr_t a1, uintptr_t a2, uintptr_t a3);
__attribute__((visibility("hidden"))) void vx_hinter_write_formatted(void* buffer, const char* format, ...);
__attribute__((visibility("hidden"))) int vx_hinter_snprintf_words(char* s, size_t maxlen, int flag, size_t slen,
                                                                   const char* format, uintptr_t a0);
__attribute__((visibility("hidden"))) int vx_hinter_snprintf_formatted(char* s, size_t maxlen, int flag, size_t slen,
                                                                       const char* format, ...);
}

#if defined(__x86_64__)
extern "C" {
__attribute__((visibility("hidden"))) void** vx_hinter_report_hook = nullptr;  // &gLibReportCB
__attribute__((visibility("hidden"))) void** vx_hinter_error_hook = nullptr;   // the error handler's slot
__attribute__((visibility("hidden"))) void* vx_hinter_log_rest = nullptr;      // LogMsg's own code
void vx_hinter_log_entry();
}
// Called as LogMsg (short level, short code, const char* format, ...):
// the level is 2 for an error, the codes 1 and 2 end the glyph. The error
// handler takes the code, and is jumped to as LogMsg would have called it
// last; nothing else of the call is touched.
asm(R"(
  .text
  .p2align 4
  .globl vx_hinter_log_entry
  .hidden vx_hinter_log_entry
  .type vx_hinter_log_entry, @function
vx_hinter_log_entry:
  endbr64
  movq vx_hinter_report_hook(%rip), %r10
  cmpq $0, (%r10)
  jne 1f
  cmpw $2, %di
  jne 2f
  leal -1(%rsi), %r10d
  cmpw $1, %r10w
  ja 2f
  movswl %si, %edi
  movq vx_hinter_error_hook(%rip), %r10
  jmpq *(%r10)
2:
  ret
1:
  jmpq *vx_hinter_log_rest(%rip)
  .size vx_hinter_log_entry, .-vx_hinter_log_entry
)");
#endif

namespace {

// "%d " of each number below kIntTexts: its digits and the space in the
// first bytes of eight (the rest zero but the last), and in the last their
// count.
constexpr uint32_t kIntTexts = 10000;
constexpr std::array<std::array<char, 8>, kIntTexts> kIntText = [] {
  std::array<std::array<char, 8>, kIntTexts> texts{};
  for (uint32_t u = 0; u < kIntTexts; ++u) {
    char digits[4] = {};
    int n = 0;
    for (uint32_t v = u; n == 0 || v > 0; v /= 10) digits[n++] = char('0' + v % 10);
    for (int k = 0; k < n; ++k) texts[u][size_t(k)] = digits[n - 1 - k];
    texts[u][size_t(n)] = ' ';
    texts[u][7] = char(n + 1);
  }
  return texts;
}();

// The rest of an entry's eight bytes past the space are zero: the text is
// terminated by them as it is copied.
constexpr bool TextsEndInZero() {
  for (const auto& text : kIntText)
    if (text[size_t(text[7])] != 0) return false;
  return true;
}
static_assert(TextsEndInZero());

}  // namespace

// What the entries below read: the hinter's "%d " (its address, as the
// writers found it), the hinter's log function, and the texts of "%d ".
extern "C" {
__attribute__((visibility("hidden"))) std::atomic<const char*> vx_hinter_written_int{"%d "};    // to its answer
__attribute__((visibility("hidden"))) std::atomic<const char*> vx_hinter_formatted_int{"%d "};  // to __snprintf_chk
__attribute__((visibility("hidden"))) const char* vx_hinter_log_start = nullptr;
__attribute__((visibility("hidden"))) const char* vx_hinter_log_end = nullptr;
__attribute__((visibility("hidden"))) const void* vx_hinter_int_text = kIntText.data();
}
static_assert(sizeof(std::atomic<const char*>) == sizeof(const char*));

#if defined(__x86_64__)
// An entry `NAME` of a variadic function, called as the C library's: a
// call that passes no vector registers (%al is their count) is first
// offered to `FAST`, which returns or goes on at 2; there it goes to NAME's
// writer of integer-class words, with the start of the caller's stack
// arguments kept for it in `STACK`, and any other call to its general
// writer. The fast parts write the common call, the hinter's "%d " of a
// number from 0 to 9,999, as the writers write it, from the texts of "%d ".
#define VX_WORDS_ENTRY(NAME, FAST, WORDS, GENERAL, STACK)                                                             \
  asm(".text\n .p2align 4\n .globl " NAME "\n .hidden " NAME "\n .type " NAME ", @function\n" NAME                    \
      ":\n"                                                                                                           \
      " endbr64\n testb %al, %al\n jne 1f\n" FAST "2:\n leaq 8(%rsp), %r10\n movq %r10, " STACK "(%rip)\n jmp " WORDS \
      "\n1:\n jmp " GENERAL "\n .size " NAME ", .-" NAME "\n")
extern "C" {
__attribute__((visibility("hidden"))) const void* vx_hinter_write_stack = nullptr;
__attribute__((visibility("hidden"))) void vx_hinter_write_entry();
__attribute__((visibility("hidden"))) const void* vx_hinter_snprintf_stack = nullptr;
__attribute__((visibility("hidden"))) void vx_hinter_snprintf_entry();
}
// ACBufferWriteF (buffer, format, ...): every call but those of "%0.2f "
// has no vector registers. The buffer is its bytes, their count and its
// room; the number goes straight in where 16 bytes are free, as
// vx_hinter_write_words writes it.
VX_WORDS_ENTRY("vx_hinter_write_entry", R"(
  cmpq vx_hinter_written_int(%rip), %rsi
  jne 2f
  testq %rdi, %rdi
  je 2f
  cmpl $9999, %edx
  ja 2f
  movq 8(%rdi), %r10
  leaq 16(%r10), %r11
  cmpq 16(%rdi), %r11
  jae 2f
  addq (%rdi), %r10
  movl %edx, %edx
  movq vx_hinter_int_text(%rip), %r11
  movq (%r11,%rdx,8), %rax
  movq %rax, (%r10)
  movsbq 7(%r11,%rdx,8), %rax
  addq %rax, 8(%rdi)
  ret
)",
               "vx_hinter_write_words", "vx_hinter_write_formatted", "vx_hinter_write_stack");
// __snprintf_chk (s, maxlen, flag, slen, format, ...): the number is
// written, as vx_hinter_snprintf_words writes it, where the block has 16
// bytes, says no more than it has, and the caller is not the hinter's log.
VX_WORDS_ENTRY("vx_hinter_snprintf_entry", R"(
  cmpq vx_hinter_formatted_int(%rip), %r8
  jne 2f
  testq %rdi, %rdi
  je 2f
  cmpq $16, %rsi
  jb 2f
  cmpq %rcx, %rsi
  ja 2f
  cmpl $9999, %r9d
  ja 2f
  movq (%rsp), %r10
  cmpq vx_hinter_log_start(%rip), %r10
  jb 3f
  cmpq vx_hinter_log_end(%rip), %r10
  jb 2f
3:
  movl %r9d, %r9d
  movq vx_hinter_int_text(%rip), %r10
  movq (%r10,%r9,8), %r11
  movq %r11, (%rdi)
  movsbl 7(%r10,%r9,8), %eax
  ret
)",
               "vx_hinter_snprintf_words", "vx_hinter_snprintf_formatted", "vx_hinter_snprintf_stack");
#undef VX_WORDS_ENTRY
#endif

namespace {

// Debian's module folder; the file's name carries the interpreter's tag.
constexpr const char* kModuleFolder = "/usr/lib/python3/dist-packages/psautohint";

// The hinter's functions, as psautohint 2's C interface declares them.
struct ACBuffer;
using ACBufferNewFn = ACBuffer* (*)(size_t size);
using ACBufferFreeFn = void (*)(ACBuffer* buffer);
using ACBufferReadFn = void (*)(ACBuffer* buffer, char** data, size_t* length);
using AutoHintStringFn = int (*)(const char* bez, const char* fontInfo, ACBuffer* out, int allowEdit, int allowHintSub,
                                 int roundCoords);
using MemManagerFn = void* (*)(void* context, void* pointer, size_t size);
using SetMemManagerFn = void (*)(void* context, MemManagerFn manager);
using ReportFn = void (*)(char* message, int level);
using SetReportFn = void (*)(ReportFn report);
using InitGlobalsFn = void (*)();
using VersionFn = const char* (*)();
// AutoHintString's own steps (see HintParsed).
using ParseFontInfoFn = void* (*)(const char* fontInfo);
using FreeFontInfoFn = void (*)(void* info);
using ErrorProcFn = void (*)(int16_t code);
using SetErrorProcFn = void (*)(ErrorProcFn proc);
using AutoHintFn = bool (*)(const void* info, const char* bez, bool extraHint, bool changeGlyph, bool roundCoords);

// The hinter's return codes.
enum : int { kSuccess = 0, kFatalError = 1, kMemoryError = -1, kInvalidInput = 3 };

struct LIBRARY {
  std::mutex mutex;  // the hinter's globals allow one glyph at a time
  bool tried = false;
  bool loaded = false;
  std::string where;  // the file, or why none is used
  ACBufferNewFn bufferNew = nullptr;
  ACBufferFreeFn bufferFree = nullptr;
  ACBufferReadFn bufferRead = nullptr;
  // The answers' buffer, kept from glyph to glyph where its layout is
  // known: emptied for the next, rather than made (and cleared) again.
  ACBuffer* answerBuffer = nullptr;
  AutoHintStringFn hint = nullptr;
  SetMemManagerFn setMemManager = nullptr;
  SetReportFn setReport = nullptr;
  InitGlobalsFn initGlobals = nullptr;
  std::atomic<int> answers{0};
  // AutoHintString's steps, where its code is known: the font information
  // parsed once for the glyphs that share it.
  bool direct = false;
  ParseFontInfoFn parseInfo = nullptr;
  FreeFontInfoFn freeInfo = nullptr;
  SetErrorProcFn setErrorProc = nullptr;
  AutoHintFn autoHint = nullptr;
  ACBuffer** bezOutput = nullptr;
  void* info = nullptr;
  std::string infoText;
};

LIBRARY& Library() {
  static LIBRARY library;
  return library;
}

// Whether the library is loaded with a routing on: its flag `on`, read
// under the library's lock.
bool LoadedWith(const bool& on) {
  LIBRARY& lib = Library();
  std::lock_guard<std::mutex> lock(lib.mutex);
  return lib.loaded && on;
}

// The module's own manager takes new blocks zeroed and frees on size 0;
// so does this one (over the C library rather than the interpreter's).
void* Manage(void*, void* pointer, size_t size) {
  if (size == 0) {
    std::free(pointer);
    return nullptr;
  }
  return pointer ? std::realloc(pointer, size) : std::calloc(1, size);
}

std::string FindModule() {
  std::vector<std::string> names;
  if (DIR* dir = opendir(kModuleFolder)) {
    while (const dirent* e = readdir(dir)) {
      const std::string name = e->d_name;
      if (name.rfind("_psautohint.", 0) == 0 && name.size() > 3 && name.compare(name.size() - 3, 3, ".so") == 0)
        names.push_back(name);
    }
    closedir(dir);
  }
  if (names.empty()) return "";
  std::sort(names.begin(), names.end());
  return std::string(kModuleFolder) + "/" + names.front();
}

template <typename T>
bool Symbol(void* handle, const char* name, T* fn) {
  *fn = reinterpret_cast<T>(dlsym(handle, name));
  return *fn != nullptr;
}

std::string LoaderError() {
  const char* e = dlerror();
  return e ? e : "cannot be loaded";
}

// Loads the module with local binding (nothing of it reaches the program's
// other libraries), kept for the life of the process. Its names of the
// Python runtime are all bound when it loads. A program that links the
// runtime has them; one that does not (the command line, whose every start
// the runtime would slow) gets the stand-ins, which its hinting functions
// never call, or failing them the runtime itself, loaded globally so that
// the module's names find it.
void* LoadModule(const std::string& path, std::string* why) {
  if (dlsym(RTLD_DEFAULT, "Py_IsInitialized")) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) *why = LoaderError();
    return handle;
  }
#ifdef VX_PYTHON_STANDIN_MODULE
  if (void* standIn = dlopen(VX_PYTHON_STANDIN_MODULE, RTLD_NOW | RTLD_GLOBAL)) {
    if (void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
    // A name the stand-ins lack: they leave, so that the runtime's own
    // names are the ones found.
    dlclose(standIn);
  }
#endif
#ifdef VX_PYTHON_RUNTIME
  if (!dlopen(VX_PYTHON_RUNTIME, RTLD_NOW | RTLD_GLOBAL)) {
    *why = LoaderError();
    return nullptr;
  }
#else
  // A build that names neither (the fuzz targets) hints only where the
  // program links the runtime itself.
  *why = "the Python runtime is not loaded";
  return nullptr;
#endif
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) *why = LoaderError();
  return handle;
}

// The hinter's log: LogMsg formats every message it makes (some four
// hundred a glyph, most with floating-point numbers) before it hands the
// text to a report hook, which is unset here; that formatting is about
// three quarters of the hinter's processor time. The module's two
// formatting imports are pointed at these functions, which leave an empty
// text for a call from LogMsg and format every other (the hinter's writing
// of its answer) with the C library's own function. The children get the
// same from a preloaded library (hinter_log/quiet_log.c).
using CheckedFormatFn = int (*)(char*, size_t, int, size_t, const char*, va_list);
CheckedFormatFn g_format = nullptr;

bool FromHinterLog(const void* caller) {
  const char* at = static_cast<const char*>(caller);
  return at >= vx_hinter_log_start && at < vx_hinter_log_end;
}

// "%d " of `v` from `p`, at most 12 bytes (those written past its end
// among them); its end.
[[gnu::always_inline]] inline char* WriteInt(char* p, int v) {
  uint32_t u = uint32_t(v);
  if (v < 0) {
    *p++ = '-';
    u = 0u - u;
  }
  if (u < kIntTexts) [[likely]] {
    // One load: the count is the top byte of the word on this machine.
    uint64_t text = 0;
    std::memcpy(&text, kIntText[u].data(), 8);
    std::memcpy(p, &text, 8);
    if constexpr (std::endian::native == std::endian::little) return p + (text >> 56);
    return p + kIntText[u][7];
  }
  size_t n = 5;
  for (uint32_t bound = 100000; n < 10 && u >= bound; bound *= 10) ++n;
  HinterFormatDigits(p + n, u);
  p[n] = ' ';
  return p + n + 1;
}

#if defined(__x86_64__)
// The va_list of a call that passes no vector registers, as its own would
// be: the integer-class words in registers from the `first` (of six) on,
// in `saved`, then those on the caller's stack from `stack`.
struct WORD_ARGUMENTS {
  struct VA_LIST {
    unsigned gpOffset, fpOffset;
    const void* stack;
    const void* saved;
  };
  static_assert(sizeof(VA_LIST) == sizeof(va_list));
  static constexpr unsigned kSaved = 6 * 8 + 8 * 16;  // the words, then the vector registers
  alignas(16) uintptr_t saved[kSaved / sizeof(uintptr_t)] = {};
  va_list ap;
  WORD_ARGUMENTS(unsigned first, const void* stack) {
    const VA_LIST made{first * 8, kSaved, stack, saved};
    std::memcpy(&ap[0], &made, sizeof made);
  }
};
#endif

// The hinter's answer, in its few formats, is written by HinterFormat; a
// buffer the call says is larger than it is goes to the C library's check.
// Kept out of the quiet functions, so that their answer to LogMsg (most
// calls) saves and restores nothing.
__attribute__((noinline)) int Format(char* s, size_t maxlen, int flag, size_t slen, const char* format, va_list ap) {
  if (maxlen <= slen) {
    const int n = HinterFormat(s, maxlen, format, ap);
    if (n >= 0) return n;
  }
  return g_format(s, maxlen, flag, slen, format, ap);
}

}  // namespace

// __snprintf_chk for any call.
int vx_hinter_snprintf_formatted(char* s, size_t maxlen, int flag, size_t slen, const char* format, ...) {
  if (FromHinterLog(__builtin_return_address(0))) {
    if (s && maxlen) s[0] = 0;
    return 0;
  }
  va_list ap;
  va_start(ap, format);
  const int n = Format(s, maxlen, flag, slen, format, ap);
  va_end(ap);
  return n;
}

namespace {

// __snprintf_chk of vx_hinter_snprintf_words other than the hinter's hint
// numbers.
__attribute__((noinline)) int SnprintfWordsSlowly(char* s, size_t maxlen, int flag, size_t slen, const char* format,
                                                  uintptr_t a0, const void* caller) {
  if (FromHinterLog(caller)) {
    if (s && maxlen) s[0] = 0;
    return 0;
  }
  if (format[0] == '%' && format[1] == 'd' && format[2] == ' ' && format[3] == 0 && s && maxlen >= 16 &&
      maxlen <= slen) {
    vx_hinter_formatted_int.store(format, std::memory_order_relaxed);
    char* const end = WriteInt(s, int(a0));
    *end = 0;
    return int(end - s);
  }
#if defined(__x86_64__)
  WORD_ARGUMENTS words(5, vx_hinter_snprintf_stack);
  words.saved[5] = a0;
  return Format(s, maxlen, flag, slen, format, words.ap);
#else
  (void)flag;
  return -1;
#endif
}

}  // namespace

// __snprintf_chk for a call that passes no vector registers, declared with
// the words such a call passes in registers. The hinter's hint numbers
// ("%d ", two for each stem it writes) into its own 128-byte blocks are
// written here, as HinterFormat writes them; any other as before, with the
// call's arguments (the rest of them from vx_hinter_snprintf_stack on).
int vx_hinter_snprintf_words(char* s, size_t maxlen, int flag, size_t slen, const char* format, uintptr_t a0) {
  const void* const caller = __builtin_return_address(0);
  if (format == vx_hinter_formatted_int.load(std::memory_order_relaxed) && s && maxlen >= 16 && maxlen <= slen &&
      !FromHinterLog(caller)) {
    char* const end = WriteInt(s, int(a0));
    *end = 0;
    return int(end - s);
  }
  return SnprintfWordsSlowly(s, maxlen, flag, slen, format, a0, caller);
}

namespace {

int QuietVsnprintfChk(char* s, size_t maxlen, int flag, size_t slen, const char* format, va_list ap) {
  if (__builtin_expect(FromHinterLog(__builtin_return_address(0)), 1)) {
    if (s && maxlen) s[0] = 0;
    return 0;
  }
  return Format(s, maxlen, flag, slen, format, ap);
}

// The hinter's arena: InitData, which runs for every glyph, clears the
// whole of the hinter's 1,000,000-byte work arena before the glyph takes
// its first block (a bump allocator over the arena, whose blocks the
// hinter takes zeroed). A glyph uses a few kilobytes of it, and clearing
// the rest was a quarter of a font's hinting time. The arena is followed
// by its limit (which points at itself, the arena's end) and the bump
// pointer, which only grows between two clears: bytes from the bump
// pointer on are still zero from the clear before. So the clear called
// from InitData zeroes the arena up to the bump pointer only, when the
// words after the arena are what they must be; any other call, or an
// arena that does not look so, is cleared whole by the C library.
constexpr size_t kHinterArena = 1000000;
using MemsetFn = void* (*)(void*, int, size_t);
const char* g_initStart = nullptr;
const char* g_initEnd = nullptr;
MemsetFn g_memset = nullptr;

void* ArenaMemset(void* to, int value, size_t size) {
  const char* caller = static_cast<const char*>(__builtin_return_address(0));
  if (caller >= g_initStart && caller < g_initEnd && value == 0 && size == kHinterArena) {
    char* const arena = static_cast<char*>(to);
    char* limit = nullptr;
    char* used = nullptr;
    std::memcpy(&limit, arena + kHinterArena, sizeof limit);
    std::memcpy(&used, arena + kHinterArena + sizeof limit, sizeof used);
    if (limit == arena + kHinterArena && used >= arena && used <= limit) {
      g_memset(arena, 0, size_t(used - arena));
      return to;
    }
  }
  return g_memset(to, value, size);
}

// The hinter looks each of a glyph's some thirty font-information values
// up by name, comparing the name with every key of the font information in
// turn (some six hundred comparisons a glyph, nearly all of names that
// differ in their first letter): its import of strcmp is pointed here,
// where those are told at once.
int KeyCompare(const char* a, const char* b) {
  if (*a != *b) return int(static_cast<unsigned char>(*a)) - int(static_cast<unsigned char>(*b));
  return std::strcmp(a, b);
}

// The range of the module's function `name` (false when it is not found).
bool FunctionRange(void* handle, const char* name, const char** start, const char** end) {
  void* address = dlsym(handle, name);
  Dl_info info{};
  const ElfW(Sym)* symbol = nullptr;
  if (!address ||
      !dladdr1(address, &info, reinterpret_cast<void**>(const_cast<ElfW(Sym)**>(&symbol)), RTLD_DL_SYMENT) || !symbol ||
      !info.dli_saddr)
    return false;
  *start = static_cast<const char*>(info.dli_saddr);
  *end = *start + symbol->st_size;
  return true;
}

// Points the module's imports of the two formatting functions at the quiet
// ones, and its import of memset at the arena's. Nothing changes when
// LogMsg (InitData), the imports or the C library's functions are not
// found, or their table cannot be written (the hinter then formats its
// messages, or clears its whole arena, with the same hints).
void QuietHinterLog(void* handle) {
#if !defined(__x86_64__)
  (void)handle;
  return;
#endif
  const char *logStart = nullptr, *logEnd = nullptr;
  g_format = reinterpret_cast<CheckedFormatFn>(dlsym(RTLD_DEFAULT, "__vsnprintf_chk"));
  link_map* map = nullptr;
  if (!g_format || !FunctionRange(handle, "LogMsg", &logStart, &logEnd) || dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 ||
      !map || !map->l_ld)
    return;
  const ElfW(Addr) base = map->l_addr;
  // The loader has relocated the table addresses of a loaded module's
  // dynamic section in place; one it has not is relative to its base.
  auto address = [base](ElfW(Addr) value) { return value < base ? value + base : value; };
  const ElfW(Rela)* plt = nullptr;
  size_t pltSize = 0;
  const ElfW(Sym)* symbols = nullptr;
  const char* strings = nullptr;
  bool boundNow = false;
  for (const ElfW(Dyn)* d = map->l_ld; d->d_tag != DT_NULL; ++d) {
    if (d->d_tag == DT_JMPREL) plt = reinterpret_cast<const ElfW(Rela)*>(address(d->d_un.d_ptr));
    if (d->d_tag == DT_PLTRELSZ) pltSize = d->d_un.d_val;
    if (d->d_tag == DT_SYMTAB) symbols = reinterpret_cast<const ElfW(Sym)*>(address(d->d_un.d_ptr));
    if (d->d_tag == DT_STRTAB) strings = reinterpret_cast<const char*>(address(d->d_un.d_ptr));
    if ((d->d_tag == DT_FLAGS && (d->d_un.d_val & DF_BIND_NOW)) ||
        (d->d_tag == DT_FLAGS_1 && (d->d_un.d_val & DF_1_NOW)))
      boundNow = true;
  }
  // Only a module bound at load has its table read-only from then on, as
  // the write below leaves it; a lazily bound one's loader still writes
  // there, so it is left alone.
  if (!plt || !symbols || !strings || !boundNow) return;
  vx_hinter_log_start = logStart;
  vx_hinter_log_end = logEnd;
  g_memset = reinterpret_cast<MemsetFn>(dlsym(RTLD_DEFAULT, "memset"));
  const bool arena = g_memset && FunctionRange(handle, "InitData", &g_initStart, &g_initEnd);
  const long page = sysconf(_SC_PAGESIZE);
  for (size_t k = 0; k < pltSize / sizeof(ElfW(Rela)); ++k) {
    if (ELF64_R_TYPE(plt[k].r_info) != R_X86_64_JUMP_SLOT) continue;
    const char* name = strings + symbols[ELF64_R_SYM(plt[k].r_info)].st_name;
    void* quiet = std::strcmp(name, "__snprintf_chk") == 0    ? reinterpret_cast<void*>(&vx_hinter_snprintf_entry)
                  : std::strcmp(name, "__vsnprintf_chk") == 0 ? reinterpret_cast<void*>(&QuietVsnprintfChk)
                  : arena && std::strcmp(name, "memset") == 0 ? reinterpret_cast<void*>(&ArenaMemset)
                  : std::strcmp(name, "strcmp") == 0          ? reinterpret_cast<void*>(&KeyCompare)
                                                              : nullptr;
    if (!quiet) continue;
    auto* slot = reinterpret_cast<void**>(base + plt[k].r_offset);
    // The table is read-only once the module is bound: opened for the
    // write, then closed again.
    auto* first = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(slot) & ~uintptr_t(page - 1));
    if (mprotect(first, size_t(page), PROT_READ | PROT_WRITE) != 0) continue;
    *slot = quiet;
    mprotect(first, size_t(page), PROT_READ);
  }
}

// LogMsg itself: with its formatting calls quiet, each of its calls (some
// four hundred and fifty a glyph) still clears its 500-byte message
// buffer, saves the vector registers and measures the empty text before it
// finds no report hook set, about a tenth of a font's hinting time. Its
// effects are the report hook's call and, for an error of the two kinds
// that end the glyph, the call of the hinter's error handler, which leaves
// the glyph. Four of the hinter's functions do nothing but make such
// messages (each stem, segment and best value a glyph finds, listed with
// its numbers turned to floating point): they read the glyph's data and
// write only their own stack.
//
// The first instructions of those five are pointed at short entries: with
// no report hook set, LogMsg's makes the one error call and returns, the
// reporters' return at once; with a hook (a script's own use of the
// module, whose messages are reported) each goes on into its function's
// own code: its first instructions, copied, then the rest where it lies.
// Only a build of a function whose bytes are known is changed (Debian's
// psautohint 2.4.0: the code, LogMsg's error handler's slot, first
// instructions that hold no address), and only by the process that loads
// the module first, so that nothing is running them.
struct QUIET_FUNCTION {
  const char* name;
  size_t size;
  uint64_t bytes;  // FNV-1a of the function's bytes
  size_t head;     // the length of whole first instructions to copy, 14 or more
  bool log;        // LogMsg (else a reporter)
};
constexpr QUIET_FUNCTION kQuietFunctions[] = {
    {"LogMsg", 436, 0x8586a23a35f8b0a6, 16, true},           {"ListHintInfo", 288, 0x7fca08495b1ea80e, 19, false},
    {"ShowHVal", 443, 0xc0ec6109b0573606, 17, false},        {"ShowVVal", 419, 0x2b289cb6912f0055, 17, false},
    {"ReportFndBstVal", 235, 0x56c5d94f3b9d95b8, 15, false},
};
constexpr size_t kLogMsgErrorCall = 0x16e;  // LogMsg's call *slot(%rip) of the error handler
constexpr size_t kJumpSize = 14;            // jmp *0(%rip), then the address
constexpr size_t kStubSize = 128;           // a reporter's entry, then the function's own start

uint64_t Fnv1a(const unsigned char* p, size_t n) {
  uint64_t h = 0xcbf29ce484222325u;
  for (size_t k = 0; k < n; ++k) h = (h ^ p[k]) * 0x100000001b3u;
  return h;
}

// Whether the module's function `name` is there with the size and bytes
// this program knows (`code` is then its start).
bool KnownNamedFunction(void* handle, const char* name, size_t size, uint64_t bytes, const char** code) {
  const char* end = nullptr;
  return FunctionRange(handle, name, code, &end) && size_t(end - *code) == size &&
         Fnv1a(reinterpret_cast<const unsigned char*>(*code), size) == bytes;
}

unsigned char* WriteJump(unsigned char* at, const void* to) {
  static constexpr unsigned char kJump[6] = {0xff, 0x25, 0, 0, 0, 0};
  std::memcpy(at, kJump, sizeof kJump);
  std::memcpy(at + sizeof kJump, &to, sizeof to);
  return at + kJumpSize;
}

// A reporter's entry: movabs $hook, %r10; cmpq $0, (%r10); jne 1f; ret;
// 1: jmp *0(%rip) to `own`.
void WriteReporterEntry(unsigned char* at, void** hook, const void* own) {
  *at++ = 0x49;
  *at++ = 0xba;
  std::memcpy(at, &hook, sizeof hook);
  at += sizeof hook;
  static constexpr unsigned char kTest[] = {0x49, 0x83, 0x3a, 0x00, 0x75, 0x01, 0xc3};
  std::memcpy(at, kTest, sizeof kTest);
  WriteJump(at + sizeof kTest, own);
}

int g_quietFunctions = 0;

void QuietHinterReports(void* handle) {
#if defined(__x86_64__)
  auto* hook = static_cast<void**>(dlsym(handle, "gLibReportCB"));
  if (!hook) return;
  constexpr size_t kCount = sizeof kQuietFunctions / sizeof kQuietFunctions[0];
  unsigned char* code[kCount] = {};
  for (size_t k = 0; k < kCount; ++k) {
    const QUIET_FUNCTION& f = kQuietFunctions[k];
    const char *start = nullptr, *end = nullptr;
    if (FunctionRange(handle, f.name, &start, &end) && size_t(end - start) == f.size &&
        Fnv1a(reinterpret_cast<const unsigned char*>(start), f.size) == f.bytes)
      code[k] = reinterpret_cast<unsigned char*>(const_cast<char*>(start));
  }
  // Without LogMsg's own entry the reporters' messages would be made
  // anyway: nothing is changed.
  if (!code[0]) return;
  const long page = sysconf(_SC_PAGESIZE);
  void* stubs = mmap(nullptr, size_t(page), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (stubs == MAP_FAILED) return;
  auto* stub = static_cast<unsigned char*>(stubs);
  std::memset(stub, 0xcc, size_t(page));
  void* entries[kCount] = {};
  for (size_t k = 0; k < kCount; ++k) {
    if (!code[k]) continue;
    const QUIET_FUNCTION& f = kQuietFunctions[k];
    unsigned char* entry = stub + k * kStubSize;
    unsigned char* own = entry + kStubSize / 2;
    std::memcpy(own, code[k], f.head);
    WriteJump(own + f.head, code[k] + f.head);
    if (f.log) {
      int32_t displacement = 0;
      std::memcpy(&displacement, code[k] + kLogMsgErrorCall + 2, sizeof displacement);
      vx_hinter_report_hook = hook;
      vx_hinter_error_hook = reinterpret_cast<void**>(code[k] + kLogMsgErrorCall + 6 + displacement);
      vx_hinter_log_rest = own;
      entries[k] = reinterpret_cast<void*>(&vx_hinter_log_entry);
    } else {
      WriteReporterEntry(entry, hook, own);
      entries[k] = entry;
    }
  }
  if (mprotect(stubs, size_t(page), PROT_READ | PROT_EXEC) != 0) {
    munmap(stubs, size_t(page));
    return;
  }
  for (size_t k = 0; k < kCount; ++k) {
    if (!code[k]) continue;
    const uintptr_t first = reinterpret_cast<uintptr_t>(code[k]) & ~uintptr_t(page - 1);
    const uintptr_t last = (reinterpret_cast<uintptr_t>(code[k]) + kQuietFunctions[k].head - 1) & ~uintptr_t(page - 1);
    const size_t span = size_t(last - first) + size_t(page);
    if (mprotect(reinterpret_cast<void*>(first), span, PROT_READ | PROT_WRITE | PROT_EXEC) != 0) {
      // LogMsg left as it is leaves the reporters too.
      if (k == 0) return;
      continue;
    }
    unsigned char head[32];
    std::memset(head, 0xcc, sizeof head);
    WriteJump(head, entries[k]);
    std::memcpy(code[k], head, kQuietFunctions[k].head);
    mprotect(reinterpret_cast<void*>(first), span, PROT_READ | PROT_EXEC);
    ++g_quietFunctions;
  }
#else
  (void)handle;
#endif
}

// The hinter writes its answer through ACBufferWriteF, a call for every
// number and operator (some 140 a glyph, a tenth of its time): it saves the
// vector registers, formats into a 1000-byte block on its stack and appends
// that to the buffer with ACBufferWrite. Its entry is pointed at
// vx_hinter_write_entry, whose two writers append the same text (the one
// for calls without vector registers, three in four of them "%d ", takes
// their words as a function's own arguments, without the cost of a
// variable argument list): the hinter's five
// formats (plain text, "%s", plain text around one "%s", "%d " and
// "%0.2f " of its 16.16 values) written straight into the buffer, any
// other through the C library's formatting as before (a text longer than
// the block formatted again into one of its size, an empty one reported as
// the fatal error the module reports). The buffer is read as ACBufferWrite reads it (its bytes, their
// count, the room), and grown by ACBufferWrite itself. As with the entries
// above, only the build whose code is known is changed, only by the first
// loader.
constexpr size_t kBufferWriteFSize = 463;
constexpr uint64_t kBufferWriteFBytes = 0x04aeb36948d93cc9;
constexpr size_t kBufferWriteSize = 129;
constexpr uint64_t kBufferWriteBytes = 0xcfe3d116c531dab1;
struct AC_BUFFER {
  char* data;
  size_t length;
  size_t capacity;
};
using BufferWriteFn = void (*)(ACBuffer* buffer, const char* data, size_t length);
using LogMsgFn = void (*)(int16_t level, int16_t code, const char* format, ...);
BufferWriteFn g_bufferWrite = nullptr;
LogMsgFn g_logMsg = nullptr;
bool g_directWrite = false;

// The formats a thread has met, by address (the hinter's are a few
// literals), each in the place its address hashes to.
enum class FORMAT : uint8_t { kText, kInt, kFixed, kString, kTextAround, kOther };
struct KNOWN_FORMAT {
  const char* format;
  FORMAT kind;
  uint8_t length;  // of a plain text
  char text[16];   // a plain text of 16 bytes at most, padded with zeros
};
constexpr size_t kKnownFormats = 32;
thread_local KNOWN_FORMAT t_formats[kKnownFormats];

KNOWN_FORMAT& KnownFormat(const char* format) {
  const auto a = reinterpret_cast<uintptr_t>(format);
  return t_formats[((a >> 2) ^ (a >> 7)) % kKnownFormats];
}

FORMAT Classify(const char* format, uint8_t* length) {
  if (std::strcmp(format, "%d ") == 0) return FORMAT::kInt;
  if (std::strcmp(format, "%0.2f ") == 0) return FORMAT::kFixed;
  if (std::strcmp(format, "%s") == 0) return FORMAT::kString;
  const size_t n = std::strlen(format);
  if (n == 0 || n > 255) return FORMAT::kOther;
  *length = uint8_t(n);
  if (!std::memchr(format, '%', n)) return FORMAT::kText;
  // One "%s" within plain text, whose other signs are written "%%" (the
  // comment line with the glyph's name, a hint set's subroutine).
  int strings = 0;
  for (const char* c = format; *c; ++c) {
    if (*c != '%') continue;
    ++c;
    if (*c == 's') {
      ++strings;
    } else if (*c != '%') {
      return FORMAT::kOther;
    }
  }
  return strings == 1 ? FORMAT::kTextAround : FORMAT::kOther;
}

void Append(ACBuffer* buffer, const char* text, size_t n) {
  auto* b = reinterpret_cast<AC_BUFFER*>(buffer);
  if (b->length + n < b->capacity) {
    std::memcpy(b->data + b->length, text, n);
    b->length += n;
    return;
  }
  g_bufferWrite(buffer, text, n);
}

// A number's text of at most 16 bytes, from a block with 16 readable bytes
// at `text`: copied as one 16-byte word where the buffer has the room.
void AppendNumber(ACBuffer* buffer, const char* text, size_t n) {
  auto* b = reinterpret_cast<AC_BUFFER*>(buffer);
  if (n <= 16 && b->length + 16 < b->capacity) {
    std::memcpy(b->data + b->length, text, 16);
    b->length += n;
    return;
  }
  Append(buffer, text, n);
}

// A format of plain text around one "%s", with `text` in its place.
void AppendAround(ACBuffer* buffer, const char* format, size_t n, const char* text) {
  const char* const end = format + n;
  for (const char* c = format; c < end;) {
    if (*c != '%') {
      const void* sign = std::memchr(c, '%', size_t(end - c));
      const char* const stop = sign ? static_cast<const char*>(sign) : end;
      Append(buffer, c, size_t(stop - c));
      c = stop;
    } else if (c[1] == 's') {
      Append(buffer, text, std::strlen(text));
      c += 2;
    } else {
      Append(buffer, c, 1);
      c += 2;
    }
  }
}

int FormatText(char* s, size_t maxlen, const char* format, va_list ap) {
  va_list look;
  va_copy(look, ap);
  int n = HinterFormat(s, maxlen, format, look);
  va_end(look);
  if (n < 0) n = std::vsnprintf(s, maxlen, format, ap);
  return n;
}

// Any format, as ACBufferWriteF writes it.
void WriteFormatted(ACBuffer* buffer, const char* format, va_list ap) {
  char text[1000];
  va_list again;
  va_copy(again, ap);
  const int n = FormatText(text, sizeof text, format, ap);
  bool written = n >= 1 && n < int(sizeof text);
  if (written) {
    Append(buffer, text, size_t(n));
  } else if (n > 0) {
    std::vector<char> block(size_t(n) + 1);
    const int m = FormatText(block.data(), block.size(), format, again);
    written = m > 0;
    if (written) Append(buffer, block.data(), size_t(m));
  }
  va_end(again);
  // The module's error jumps out of this frame: nothing of ours may be left
  // to free when it is raised.
  if (!written) g_logMsg(2, 2, "Failed to write string to ACBuffer.");
}

// "%d " of `v`, written straight into the buffer where it has the room.
[[gnu::always_inline]] inline void AppendInt(ACBuffer* buffer, int v) {
  auto* b = reinterpret_cast<AC_BUFFER*>(buffer);
  if (b->length + 16 < b->capacity) {
    b->length = size_t(WriteInt(b->data + b->length, v) - b->data);
    return;
  }
  char number[16];
  Append(buffer, number, size_t(WriteInt(number, v) - number));
}

// The formats whose one argument, if any, is an integer-class word (a text
// or an int), written straight into the buffer; false for any other, and
// for a text the C library writes otherwise (none, or an empty one).
[[gnu::always_inline]] inline bool WriteWord(ACBuffer* buffer, const KNOWN_FORMAT& known, uintptr_t word) {
  switch (known.kind) {
    case FORMAT::kText:
      Append(buffer, known.format, known.length);
      return true;
    case FORMAT::kInt:
      AppendInt(buffer, int(word));
      return true;
    case FORMAT::kString: {
      const char* text = reinterpret_cast<const char*>(word);
      if (!text || !*text) return false;
      Append(buffer, text, std::strlen(text));
      return true;
    }
    case FORMAT::kTextAround: {
      const char* text = reinterpret_cast<const char*>(word);
      if (!text) return false;
      AppendAround(buffer, known.format, known.length, text);
      return true;
    }
    case FORMAT::kFixed:
    case FORMAT::kOther:
      return false;
  }
  return false;
}

__attribute__((noinline)) const KNOWN_FORMAT& Learn(KNOWN_FORMAT& known, const char* format) {
  uint8_t length = 0;
  const FORMAT kind = Classify(format, &length);
  known = KNOWN_FORMAT{format, kind, length, {}};
  if (kind == FORMAT::kInt) vx_hinter_written_int.store(format, std::memory_order_relaxed);
  if (kind == FORMAT::kText && length <= sizeof known.text) std::memcpy(known.text, format, length);
  return known;
}

[[gnu::always_inline]] inline const KNOWN_FORMAT& Known(const char* format) {
  KNOWN_FORMAT& known = KnownFormat(format);
  return known.format == format ? known : Learn(known, format);
}

// A call without vector registers, any format: the general writing with a
// va_list made as the call's own would be: no words left in registers but these
// four, no vector registers, the rest on the caller's stack (from
// vx_hinter_write_stack on).
__attribute__((noinline)) void WriteWordsSlowly(ACBuffer* buffer, const char* format, uintptr_t a0, uintptr_t a1,
                                                uintptr_t a2, uintptr_t a3) {
  if (WriteWord(buffer, Known(format), a0)) return;
#if defined(__x86_64__)
  WORD_ARGUMENTS words(2, vx_hinter_write_stack);
  words.saved[2] = a0;
  words.saved[3] = a1;
  words.saved[4] = a2;
  words.saved[5] = a3;
  WriteFormatted(buffer, format, words.ap);
#else
  (void)buffer;
  (void)format;
  (void)a0;
  (void)a1;
  (void)a2;
  (void)a3;
#endif
}

}  // namespace

// ACBufferWriteF itself, for any call.
void vx_hinter_write_formatted(void* to, const char* format, ...) {
  auto* buffer = static_cast<ACBuffer*>(to);
  if (!buffer) return;
  const KNOWN_FORMAT& known = Known(format);
  va_list ap;
  va_start(ap, format);
  switch (known.kind) {
    case FORMAT::kText:
      Append(buffer, known.format, known.length);
      va_end(ap);
      return;
    case FORMAT::kInt:
      AppendInt(buffer, va_arg(ap, int));
      va_end(ap);
      return;
    case FORMAT::kString:
    case FORMAT::kTextAround: {
      va_list look;
      va_copy(look, ap);
      const char* text = va_arg(look, const char*);
      va_end(look);
      if (WriteWord(buffer, known, reinterpret_cast<uintptr_t>(text))) {
        va_end(ap);
        return;
      }
      break;
    }
    case FORMAT::kFixed: {
      // A number's text, with 16 bytes readable from its start.
      char number[48];
      const int n = HinterFormat(number, sizeof number, format, ap);
      if (n > 0 && n < int(sizeof number)) {
        AppendNumber(buffer, number, size_t(n));
        va_end(ap);
        return;
      }
      break;
    }
    case FORMAT::kOther:
      break;
  }
  WriteFormatted(buffer, format, ap);
  va_end(ap);
}

// ACBufferWriteF for a call that passes no vector registers, declared with
// the words such a call passes in registers: the hinter's formats of at
// most one word are written as they are, any other as the C library
// formats it. The common two, "%d " (known by its address) and a short plain
// text, are written here where the buffer has the room and the format is known,
// with no call that would make the others' words to be kept.
void vx_hinter_write_words(void* to, const char* format, uintptr_t a0, uintptr_t a1, uintptr_t a2, uintptr_t a3) {
  auto* buffer = static_cast<ACBuffer*>(to);
  if (!buffer) return;
  auto* b = reinterpret_cast<AC_BUFFER*>(buffer);
  if (format == vx_hinter_written_int.load(std::memory_order_relaxed) && b->length + 16 < b->capacity) {
    b->length = size_t(WriteInt(b->data + b->length, int(a0)) - b->data);
    return;
  }
  const KNOWN_FORMAT& known = KnownFormat(format);
  if (known.format == format && b->length + 16 < b->capacity) {
    if (known.kind == FORMAT::kInt) {
      b->length = size_t(WriteInt(b->data + b->length, int(a0)) - b->data);
      return;
    }
    if (known.kind == FORMAT::kText && known.length <= sizeof known.text) {
      std::memcpy(b->data + b->length, known.text, sizeof known.text);
      b->length += known.length;
      return;
    }
  }
  WriteWordsSlowly(buffer, format, a0, a1, a2, a3);
}

namespace {

// Points the entry of the module's function at `code` at `to` (false when
// its page cannot be written).
bool PointEntryAt(const char* code, const void* to) {
  auto* at = reinterpret_cast<unsigned char*>(const_cast<char*>(code));
  const long page = sysconf(_SC_PAGESIZE);
  const uintptr_t first = reinterpret_cast<uintptr_t>(at) & ~uintptr_t(page - 1);
  const uintptr_t last = (reinterpret_cast<uintptr_t>(at) + kJumpSize - 1) & ~uintptr_t(page - 1);
  const size_t span = size_t(last - first) + size_t(page);
  if (mprotect(reinterpret_cast<void*>(first), span, PROT_READ | PROT_WRITE | PROT_EXEC) != 0) return false;
  WriteJump(at, to);
  mprotect(reinterpret_cast<void*>(first), span, PROT_READ | PROT_EXEC);
  return true;
}

void WriteAnswersDirectly(void* handle) {
#if defined(__x86_64__)
  const char *start = nullptr, *end = nullptr, *write = nullptr, *writeEnd = nullptr;
  if (!FunctionRange(handle, "ACBufferWriteF", &start, &end) || size_t(end - start) != kBufferWriteFSize ||
      Fnv1a(reinterpret_cast<const unsigned char*>(start), kBufferWriteFSize) != kBufferWriteFBytes ||
      !FunctionRange(handle, "ACBufferWrite", &write, &writeEnd) || size_t(writeEnd - write) != kBufferWriteSize ||
      Fnv1a(reinterpret_cast<const unsigned char*>(write), kBufferWriteSize) != kBufferWriteBytes ||
      !Symbol(handle, "ACBufferWrite", &g_bufferWrite) || !Symbol(handle, "LogMsg", &g_logMsg))
    return;
  g_directWrite = PointEntryAt(start, reinterpret_cast<const void*>(&vx_hinter_write_entry));
#else
  (void)handle;
#endif
}

// Every point of a path element goes into the answer through two small
// functions of the module's own (no symbols: they lie 0x20 and 0xc0 bytes
// after FRnd), one for its x and one for its y: a value that is not a
// whole unit, unless the hinter rounds, as "%0.2f " of it to two places,
// any other rounded (where the hinter rounds), then as "%d " of its whole
// units, each through ACBufferWriteF; the value written is kept as the
// current point. Their entries are pointed at WriteX and WriteY, which do
// the same, "%d " straight into the buffer as the answer's writer above
// writes it, "%0.2f " through that writer. Only the build whose code is
// known is changed, only by the first loader, and only where the answer's
// writer is this program's.
constexpr size_t kCoordinatesSize = 0x160;  // FRnd and the two writers
constexpr uint64_t kCoordinatesBytes = 0x053454b25b682bf6;
constexpr size_t kWriteXEntry = 0x20, kWriteYEntry = 0xc0;  // from FRnd
constexpr size_t kCurrentX = 0x11a028 - 0x18200, kCurrentY = 0x11a024 - 0x18200;
constexpr size_t kFixedScale = 0x1d594 - 0x18200, kHundred = 0x1d9c0 - 0x18200;
constexpr size_t kIntFormat = 0x1d65a - 0x18200, kFixedFormat = 0x1d65e - 0x18200;
const bool* g_roundToInt = nullptr;
ACBuffer** g_bezOutput = nullptr;
int32_t* g_currentX = nullptr;
int32_t* g_currentY = nullptr;
float g_fixedScale = 0;
double g_hundred = 0;
const char* g_fixedFormat = nullptr;
bool g_directCoordinates = false;
unsigned char g_coordinateHeads[2][kJumpSize] = {};  // the writers' first bytes as they were

// A value that is not a whole unit, and every text but the common ones,
// kept out of the writers' own frames.
__attribute__((noinline)) void WriteFraction(int32_t v) {
  const float units = float(v) * g_fixedScale;
  const double text = std::round(double(units) * g_hundred) / g_hundred;
  vx_hinter_write_formatted(*g_bezOutput, g_fixedFormat, text);
}
__attribute__((noinline)) void WriteUnits(ACBuffer* buffer, int32_t units) { AppendInt(buffer, units); }

[[gnu::always_inline]] inline void WriteCoordinate(int32_t v, int32_t* current) {
  const bool round = *g_roundToInt;
  if (!round && (v & 0xff) != 0) {
    *current = v;
    WriteFraction(v);
    return;
  }
  if (round) v = int32_t((uint32_t(v) + 0x80u) & ~0xffu);
  *current = v;
  ACBuffer* const buffer = *g_bezOutput;
  if (!buffer) return;
  const int32_t units = (v < 0 ? v + 255 : v) >> 8;
  auto* b = reinterpret_cast<AC_BUFFER*>(buffer);
  // Most are the texts of "%d " the entry above copies.
  if (uint32_t(units) < kIntTexts && b->length + 16 < b->capacity) {
    std::memcpy(b->data + b->length, kIntText[uint32_t(units)].data(), 8);
    b->length += size_t(kIntText[uint32_t(units)][7]);
    return;
  }
  WriteUnits(buffer, units);
}

void WriteX(int32_t x) { WriteCoordinate(x, g_currentX); }
void WriteY(int32_t y) { WriteCoordinate(y, g_currentY); }

void WriteCoordinatesDirectly(void* handle) {
#if defined(__x86_64__)
  const char *start = nullptr, *end = nullptr;
  if (!g_directWrite || !FunctionRange(handle, "FRnd", &start, &end) ||
      Fnv1a(reinterpret_cast<const unsigned char*>(start), kCoordinatesSize) != kCoordinatesBytes)
    return;
  g_roundToInt = static_cast<const bool*>(dlsym(handle, "gRoundToInt"));
  g_bezOutput = static_cast<ACBuffer**>(dlsym(handle, "gBezOutput"));
  if (!g_roundToInt || !g_bezOutput) return;
  char* const code = const_cast<char*>(start);
  g_currentX = reinterpret_cast<int32_t*>(code + kCurrentX);
  g_currentY = reinterpret_cast<int32_t*>(code + kCurrentY);
  std::memcpy(&g_fixedScale, code + kFixedScale, sizeof g_fixedScale);
  std::memcpy(&g_hundred, code + kHundred, sizeof g_hundred);
  g_fixedFormat = code + kFixedFormat;
  if (std::strcmp(code + kIntFormat, "%d ") != 0 || std::strcmp(g_fixedFormat, "%0.2f ") != 0) return;
  std::memcpy(g_coordinateHeads[0], code + kWriteXEntry, kJumpSize);
  std::memcpy(g_coordinateHeads[1], code + kWriteYEntry, kJumpSize);
  g_directCoordinates = PointEntryAt(code + kWriteXEntry, reinterpret_cast<const void*>(&WriteX)) &&
                        PointEntryAt(code + kWriteYEntry, reinterpret_cast<const void*>(&WriteY));
#else
  (void)handle;
#endif
}

// A hint set's stems go into the answer as lines of text ("290 410 ry % 11
// 15", the edge and width, then the counts of the path elements that make
// the stem), gathered in the hinter's 2,048-byte line block by a function
// of the module's own (no symbol: it lies 0x170 bytes after
// AddStemExtremes). It writes the stems sorted by kind, most first (y, v,
// m, b), then by the lesser of their two edges, the first in the list of
// equals first, choosing each by a scan of the whole list; every piece of a
// line is appended by measuring the block and the piece again (two C
// library calls each, about a twentieth of a font's hinting time). Its
// entry is pointed at WriteStemLines, which sorts the list once, writes
// the lines at the block's end, measured once, and marks each stem written
// as it does; a list with a stem of another kind, an edge or width of a
// fraction, or lines that do not fit goes through the module's own writers
// of a number and of a piece, in the same order, and so gets their
// answers, messages and errors. Only the build whose code is known is
// changed, only by the first loader.
constexpr size_t kStemLinesFrom = 0x50;   // from AddStemExtremes: the piece writer, the number's, the lines'
constexpr size_t kStemLinesSize = 0x4c0;  // the three functions
constexpr uint64_t kStemLinesBytes = 0x702dc5420497f1bf;
constexpr size_t kStemLinesEntry = 0x120;  // the lines' writer, from the piece writer
constexpr size_t kNumberWriter = 0x70;
constexpr size_t kLineBlock = 0x119780 - 0x17ca0;  // the line block, from the piece writer
constexpr size_t kLineBlockSize = 0x800;
constexpr size_t kIllegalStem = 0x1e72f - 0x17ca0;  // the message of a stem of another kind
constexpr size_t kStemFixedScale = 0x1d594 - 0x17ca0, kStemHundred = 0x1d9c0 - 0x17ca0;  // the number writer's
constexpr size_t kStemFixedFormat = 0x1d65e - 0x17ca0;
using WritePieceFn = void (*)(const char* text);
using WriteNumberFn = void (*)(int32_t value);
WritePieceFn g_writePiece = nullptr;
WriteNumberFn g_writeNumber = nullptr;
char* g_lineBlock = nullptr;
const char* g_illegalStem = nullptr;
float g_stemFixedScale = 0;
double g_stemHundred = 0;
const char* g_stemFixedFormat = nullptr;
unsigned char* g_stemLinesCode = nullptr;
unsigned char g_stemLinesHead[kJumpSize] = {};  // the lines' writer's first bytes as they were
bool g_directStems = false;

// The hinter's stem (HintPoint): the next, the edges as 24.8 fixed-point
// values (x0 y0 x1 y1), the two path elements, the kind and the written
// mark.
struct HINT_POINT {
  HINT_POINT* next;
  int32_t x0, y0, x1, y1;
  const char* p0;
  const char* p1;
  char kind;
  bool done;
};
static_assert(offsetof(HINT_POINT, x0) == 8 && offsetof(HINT_POINT, p0) == 0x18 && offsetof(HINT_POINT, kind) == 0x28 &&
              offsetof(HINT_POINT, done) == 0x29);

bool Upright(char kind) { return kind == 'y' || kind == 'm'; }
int32_t EdgeKey(const HINT_POINT* h) { return Upright(h->kind) ? std::min(h->x0, h->x1) : std::min(h->y0, h->y1); }
int ElementCount(const char* element) {
  if (!element) return 0;
  int16_t count = 0;
  std::memcpy(&count, element + 0x32, sizeof count);
  return count;
}
int32_t Wrapped(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }

// A stem in the order its line is written: its kind (most first) above
// the lesser of its edges (its sign bit turned, so that the words compare
// as the edges do).
struct STEM_LINE_ORDER {
  uint64_t key;
  HINT_POINT* stem;
};
uint64_t StemLineKey(const HINT_POINT* h) {
  return uint64_t(uint32_t(127 - int(h->kind))) << 32 | (uint32_t(EdgeKey(h)) ^ 0x80000000u);
}

void WriteStemLinesByPieces(const STEM_LINE_ORDER* order, size_t count) {
  for (size_t k = 0; k < count; ++k) {
    HINT_POINT* const h = order[k].stem;
    h->done = true;
    if (Upright(h->kind)) {
      g_writeNumber(h->x0);
      g_writeNumber(Wrapped(h->x1, h->x0));
      g_writePiece(h->kind == 'y' ? "ry" : "rm");
    } else if (h->kind == 'b' || h->kind == 'v') {
      g_writeNumber(h->y0);
      g_writeNumber(Wrapped(h->y1, h->y0));
      g_writePiece(h->kind == 'b' ? "rb" : "rv");
    } else {
      g_logMsg(2, 1, g_illegalStem);
    }
    g_writePiece(" % ");
    char number[16];
    *WriteInt(number, ElementCount(h->p0)) = 0;
    g_writePiece(number);
    *WriteInt(number, ElementCount(h->p1)) = 0;
    g_writePiece(number);
    g_writePiece("\n");
  }
}

// The number writer's text of a fraction: its units rounded to hundredths
// as the writer rounds them, then "%0.2f " of that, into 127 bytes.
int StemFractionText(char* s, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  int n = HinterFormat(s, 0x7f, format, ap);
  va_end(ap);
  if (n < 0) {
    va_start(ap, format);
    n = std::vsnprintf(s, 0x7f, format, ap);
    va_end(ap);
  }
  return n;
}
__attribute__((noinline)) char* WriteStemFraction(char* p, int32_t v) {
  const float units = float(v) * g_stemFixedScale;
  const double text = std::round(double(units) * g_stemHundred) / g_stemHundred;
  char number[0x80];
  const int n = StemFractionText(number, g_stemFixedFormat, text);
  if (n <= 0 || n >= 0x7f) return nullptr;
  std::memcpy(p, number, size_t(n));
  return p + n;
}
[[gnu::always_inline]] inline char* WriteStemNumber(char* p, int32_t v) {
  if ((v & 0xff) != 0) [[unlikely]]
    return WriteStemFraction(p, v);
  return WriteInt(p, (v < 0 ? v + 255 : v) >> 8);
}

// The stems of the lines the last call of WriteStemLines wrote in one
// piece, when each is of kind b or y with whole numbers (the form a reader
// of the answer takes as it is): the thread's, as the answer's writer
// gathers them.
struct WRITTEN_STEM_LINES {
  static constexpr size_t kMost = 160;  // more than a block holds
  AUTOHINTANSWERSTEM stems[kMost];
  size_t count;
  bool known;
};
thread_local WRITTEN_STEM_LINES t_writtenLines;

void WriteStemLines(HINT_POINT* list) {
  WRITTEN_STEM_LINES& written = t_writtenLines;
  written.count = 0;
  written.known = list == nullptr;
  if (!list) return;
  constexpr size_t kLocal = 32;
  STEM_LINE_ORDER local[kLocal];
  thread_local std::vector<STEM_LINE_ORDER> many;
  STEM_LINE_ORDER* order = local;
  bool plain = true;
  size_t count = 0;
  for (HINT_POINT* h = list; h; h = h->next) {
    if (count == kLocal && order == local) [[unlikely]] {
      // A longer list is sorted in the thread's block, of its length.
      size_t all = count;
      for (const HINT_POINT* g = h; g; g = g->next) ++all;
      many.resize(all);
      std::copy(local, local + count, many.data());
      order = many.data();
    }
    const char kind = h->kind;
    if (!(Upright(kind) || kind == 'b' || kind == 'v')) plain = false;
    // Kinds most first, then the lesser edge; equals keep their order.
    const uint64_t key = StemLineKey(h);
    size_t at = count++;
    while (at > 0 && order[at - 1].key > key) {
      order[at] = order[at - 1];
      --at;
    }
    order[at] = STEM_LINE_ORDER{key, h};
  }
  if (plain) {
    char text[kLineBlockSize + 0x100];
    const size_t used = g_lineBlock[0] == 0 ? 0 : std::strlen(g_lineBlock);
    char* p = text;
    // Each line takes 14 bytes at least: those that fit are kept whole.
    static_assert(WRITTEN_STEM_LINES::kMost * 14 > kLineBlockSize + 14);
    uint32_t fractions = 0;
    bool counters = false;  // a stem of kind m or v
    for (size_t k = 0; k < count; ++k) {
      HINT_POINT* const h = order[k].stem;
      h->done = true;
      if (size_t(p - text) > kLineBlockSize) {
        plain = false;
        break;
      }
      const bool upright = Upright(h->kind);
      const int32_t edge = upright ? h->x0 : h->y0;
      const int32_t width = upright ? Wrapped(h->x1, h->x0) : Wrapped(h->y1, h->y0);
      fractions |= (uint32_t(edge) | uint32_t(width)) & 0xff;
      counters |= h->kind == 'm' || h->kind == 'v';
      written.stems[k] = AUTOHINTANSWERSTEM{h->kind == 'b' ? 1 : 2, edge >> 8, width >> 8};
      p = WriteStemNumber(p, edge);
      if (p) p = WriteStemNumber(p, width);
      if (!p) {
        plain = false;
        break;
      }
      p[0] = 'r';
      p[1] = h->kind;
      std::memcpy(p + 2, " % ", 3);
      p = WriteInt(p + 5, ElementCount(h->p0));
      p = WriteInt(p, ElementCount(h->p1));
      *p++ = '\n';
    }
    const size_t length = size_t(p - text);
    if (plain && used + length + 1 <= kLineBlockSize) {
      text[length] = 0;
      std::memcpy(g_lineBlock + used, text, length + 1);
      written.count = count;
      written.known = fractions == 0 && !counters;
      return;
    }
  }
  // The pieces' writers mark each stem as it is written.
  for (size_t k = 0; k < count; ++k) order[k].stem->done = false;
  WriteStemLinesByPieces(order, count);
}

void WriteStemLinesDirectly(void* handle) {
#if defined(__x86_64__)
  const char *start = nullptr, *end = nullptr;
  if (!FunctionRange(handle, "AddStemExtremes", &start, &end) || !Symbol(handle, "LogMsg", &g_logMsg)) return;
  const char* const code = start + kStemLinesFrom;
  if (Fnv1a(reinterpret_cast<const unsigned char*>(code), kStemLinesSize) != kStemLinesBytes) return;
  g_writePiece = reinterpret_cast<WritePieceFn>(const_cast<char*>(code));
  g_writeNumber = reinterpret_cast<WriteNumberFn>(const_cast<char*>(code + kNumberWriter));
  g_lineBlock = const_cast<char*>(code + kLineBlock);
  g_illegalStem = code + kIllegalStem;
  std::memcpy(&g_stemFixedScale, code + kStemFixedScale, sizeof g_stemFixedScale);
  std::memcpy(&g_stemHundred, code + kStemHundred, sizeof g_stemHundred);
  g_stemFixedFormat = code + kStemFixedFormat;
  if (std::strcmp(g_stemFixedFormat, "%0.2f ") != 0) return;
  g_stemLinesCode = reinterpret_cast<unsigned char*>(const_cast<char*>(code + kStemLinesEntry));
  std::memcpy(g_stemLinesHead, g_stemLinesCode, kJumpSize);
  g_directStems = PointEntryAt(code + kStemLinesEntry, reinterpret_cast<const void*>(&WriteStemLines));
#else
  (void)handle;
#endif
}

// The hinter asks where a path element ends (GetEndPoint: a move's or a
// line's point, a curve's last, a closing element's that of the move that
// starts its contour) some ten times for each element of a glyph, nearly
// half of that through IsTiny (whether an element ends within two units of
// where the one before it ends, as GetEndPoints gives the two ends: the
// element's, then its predecessor's). Each is a call of its own that hands
// its answer back through memory, some 90 instructions an IsTiny, about a
// twentieth of a font's hinting time. The entries of the three are pointed
// at EndPoint, EndPoints and TinyElement, which read the ends themselves;
// a null element, a closing one whose contour start is not a drawn
// element, or an element of another kind goes to the module's own
// GetEndPoint (its first instructions, copied, then the rest where it
// lies), which gives its answer, or its messages and errors.
//
// The hinter's checks of smooth joins and bends ask, for an element, for
// the next element that is not tiny (NxtForBend: past a closing element to
// its contour's second, with the point that leaves the element's end and
// the next one's end) and for the one before (PrvForBend: past a move to
// its contour's closing element, with the point that comes into the
// element's end); each asks IsTiny and GetEndPoint element by element.
// Their entries are pointed at NextForBend and PrevForBend, which walk as
// they do with the answers above found in place; a null element, or a
// closing one whose contour has no start, goes to the module's own
// function (copied so, as GetEndPoint is). Only the build whose code is
// known is changed, only by the first loader.
struct PATH_ELEMENT {
  PATH_ELEMENT* prev;
  PATH_ELEMENT* next;
  char unused0[0x8];
  int16_t type;
  char unused1[0x1e];
  int32_t x, y;                    // a move's or a line's point
  int32_t x1, y1, x2, y2, x3, y3;  // a curve's points; x3, y3 its end
};
static_assert(offsetof(PATH_ELEMENT, next) == 0x8 && offsetof(PATH_ELEMENT, type) == 0x18 &&
              offsetof(PATH_ELEMENT, x) == 0x38 && offsetof(PATH_ELEMENT, x1) == 0x40 &&
              offsetof(PATH_ELEMENT, x2) == 0x48 && offsetof(PATH_ELEMENT, x3) == 0x50);
enum : uint16_t { kMoveTo, kLineTo, kCurveTo, kClosePath };

// The hinter's elements for `path` (the tests' form of it), each linked to
// the one before it and the one after it.
std::vector<PATH_ELEMENT> LinkedPath(const std::vector<AUTOHINTELEMENT>& path) {
  std::vector<PATH_ELEMENT> elements(path.size());
  for (size_t k = 0; k < path.size(); ++k) {
    PATH_ELEMENT& e = elements[k];
    const AUTOHINTELEMENT& a = path[k];
    e = PATH_ELEMENT{};
    e.prev = k > 0 ? &elements[k - 1] : nullptr;
    e.next = k + 1 < path.size() ? &elements[k + 1] : nullptr;
    e.type = a.type;
    e.x = a.x, e.y = a.y, e.x1 = a.x1, e.y1 = a.y1, e.x2 = a.x2, e.y2 = a.y2, e.x3 = a.x3, e.y3 = a.y3;
  }
  return elements;
}

struct END_POINT_FUNCTION {
  const char* name;
  size_t size;
  uint64_t bytes;  // FNV-1a of the function's bytes
  size_t head;     // the instructions at its start that can be run elsewhere (0: it is not run so)
};
// The first kEntries have their entries changed; the last two are only
// checked, as what they do is done in the entries' place.
constexpr size_t kEntries = 5;
constexpr END_POINT_FUNCTION kEndPointFunctions[] = {
    {"GetEndPoint", 228, 0xdfd8b5e2061c5b2d, 16}, {"GetEndPoints", 42, 0x07add0218230f22c, 0},
    {"IsTiny", 148, 0x8d3d31812c5b5c94, 0},       {"NxtForBend", 348, 0xbf7f814be92f238f, 15},
    {"PrvForBend", 198, 0xb267503b3f19626c, 14},  {"GetDest", 55, 0xa0f19df46c01939e, 0},
    {"GetClosedBy", 60, 0x1f23b0f8de52a3ac, 0}};
constexpr size_t kFunctions = sizeof kEndPointFunctions / sizeof kEndPointFunctions[0];
enum : size_t { kGetEndPoint, kNxtForBend = 3, kPrvForBend, kGetDest };
// GetDest reads the path's start (gPathStart) through the module's own slot
// of its address: the slot lies the 32 bits at kPathStartSlot past the
// instruction's end, kPathStartLoaded.
constexpr size_t kPathStartSlot = 0x22, kPathStartLoaded = 0x26;
constexpr size_t kOwnCodeRoom = 64;  // a function's copied start and its jump back
using EndPointFn = void (*)(const PATH_ELEMENT* e, int32_t* x, int32_t* y);
using EndPointsFn = void (*)(const PATH_ELEMENT* e, int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1);
using TinyFn = int (*)(const PATH_ELEMENT* e);
using NextFn = const PATH_ELEMENT* (*)(const PATH_ELEMENT* e, int32_t* x2, int32_t* y2, int32_t* x3, int32_t* y3);
using PrevFn = const PATH_ELEMENT* (*)(const PATH_ELEMENT* e, int32_t* x2, int32_t* y2);
using LoopReportFn = void (*)(const PATH_ELEMENT* e);
// The module's functions as they are.
EndPointFn g_ownEndPoint = nullptr;
NextFn g_ownNext = nullptr;
PrevFn g_ownPrev = nullptr;
LoopReportFn g_reportLoop = nullptr;         // ReportPossibleLoop
PATH_ELEMENT* const* g_pathStart = nullptr;  // gPathStart
unsigned char* g_endPointCode[kEntries] = {};
unsigned char g_endPointHeads[kEntries][kJumpSize] = {};  // their first bytes as they were
bool g_directEndPoints = false;

// Where the contour of a closing element starts, as GetDest finds it: the
// move before it, else the path's start.
[[gnu::always_inline]] inline const PATH_ELEMENT* StartOf(const PATH_ELEMENT* e) {
  for (e = e->prev; e; e = e->prev)
    if (e->type == kMoveTo) return e;
  return *g_pathStart;
}

// The closing element of the contour a move starts, as GetClosedBy finds
// it for a move (none when another move comes first).
[[gnu::always_inline]] inline const PATH_ELEMENT* ClosingOf(const PATH_ELEMENT* move) {
  for (const PATH_ELEMENT* e = move->next; e; e = e->next) {
    if (e->type == kMoveTo) return nullptr;
    if (e->type == kClosePath) return e;
  }
  return nullptr;
}

[[gnu::always_inline]] inline void EndPointOf(const PATH_ELEMENT* e, int32_t* x, int32_t* y) {
  if (e) {
    const PATH_ELEMENT* at = e;
    uint16_t type = uint16_t(e->type);
    if (type == kClosePath) {
      at = StartOf(e);
      type = at ? uint16_t(at->type) : uint16_t(kClosePath);
    }
    if (type <= kLineTo) {
      *x = at->x;
      *y = at->y;
      return;
    }
    if (type == kCurveTo) {
      *x = at->x3;
      *y = at->y3;
      return;
    }
  }
  g_ownEndPoint(e, x, y);
}

void EndPoint(const PATH_ELEMENT* e, int32_t* x, int32_t* y) { EndPointOf(e, x, y); }

__attribute__((noinline)) void EndPointsSlowly(const PATH_ELEMENT* e, int32_t* x0, int32_t* y0, int32_t* x1,
                                               int32_t* y1) {
  EndPointOf(e, x1, y1);
  EndPointOf(e->prev, x0, y0);
}

// The element whose point is where `e` ends, when that is a move's, a
// line's or a curve's: `e` itself, or a closing element's contour start.
[[gnu::always_inline]] inline const PATH_ELEMENT* EndHolder(const PATH_ELEMENT* e) {
  if (e && e->type == kClosePath) e = StartOf(e);
  return e && uint16_t(e->type) <= kCurveTo ? e : nullptr;
}

// Where both ends are such points (nearly always), they are read with no
// call (so with no frame); any other pair goes through EndPointsSlowly.
[[gnu::always_inline]] inline void EndPointsOf(const PATH_ELEMENT* e, int32_t* x0, int32_t* y0, int32_t* x1,
                                               int32_t* y1) {
  const PATH_ELEMENT* const end = EndHolder(e);
  const PATH_ELEMENT* const before = end ? EndHolder(e->prev) : nullptr;
  if (!before) return EndPointsSlowly(e, x0, y0, x1, y1);
  const bool curve = end->type == kCurveTo, beforeCurve = before->type == kCurveTo;
  *x1 = curve ? end->x3 : end->x;
  *y1 = curve ? end->y3 : end->y;
  *x0 = beforeCurve ? before->x3 : before->x;
  *y0 = beforeCurve ? before->y3 : before->y;
}

void EndPoints(const PATH_ELEMENT* e, int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1) {
  EndPointsOf(e, x0, y0, x1, y1);
}

// Within two units as the module compares: -0x1ff to 0x1ff, the
// difference wrapped to 32 bits.
bool Near(int32_t a, int32_t b) { return uint32_t(a) - uint32_t(b) + 0x1ffu <= 0x3feu; }

__attribute__((noinline)) int TinyElementSlowly(const PATH_ELEMENT* e) {
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  EndPoints(e, &x0, &y0, &x1, &y1);
  return Near(x0, x1) && Near(y0, y1);
}

// Whether the ends of two moves, lines or curves are within two units, as
// the module compares them.
[[gnu::always_inline]] inline bool NearEnds(const PATH_ELEMENT* a, const PATH_ELEMENT* b) {
  const bool aCurve = a->type == kCurveTo, bCurve = b->type == kCurveTo;
  return Near(aCurve ? a->x3 : a->x, bCurve ? b->x3 : b->x) && Near(aCurve ? a->y3 : a->y, bCurve ? b->y3 : b->y);
}

// A move, line or curve after another (most elements), or a closing element
// after one whose contour starts with one, is compared here, with no call;
// any other is found by EndPoints.
[[gnu::always_inline]] inline int TinyOf(const PATH_ELEMENT* e) {
  const PATH_ELEMENT* const prev = e ? e->prev : nullptr;
  if (prev && uint16_t(prev->type) <= kCurveTo) {
    if (uint16_t(e->type) <= kCurveTo) return NearEnds(prev, e);
    if (e->type == kClosePath) {
      const PATH_ELEMENT* const start = StartOf(e);
      if (start && uint16_t(start->type) <= kCurveTo) return NearEnds(prev, start);
    }
  }
  return TinyElementSlowly(e);
}

int TinyElement(const PATH_ELEMENT* e) { return TinyOf(e); }

// What NxtForBend and PrvForBend give where there is no such element.
constexpr int32_t kNoPoint = -9999 * 256;

// Where `e` ends, as EndPointOf finds it, the x in the low half: kept out of
// memory in the walk below.
__attribute__((noinline)) uint64_t EndPointSlowly(const PATH_ELEMENT* e) {
  int32_t x = 0, y = 0;
  EndPointOf(e, &x, &y);
  return uint64_t(uint32_t(x)) | uint64_t(uint32_t(y)) << 32;
}

__attribute__((noinline)) const PATH_ELEMENT* NextForBendSlowly(const PATH_ELEMENT* p, int32_t* px2, int32_t* py2,
                                                                int32_t* px3, int32_t* py3) {
  if (!p) return g_ownNext(p, px2, py2, px3, py3);
  int32_t x, y;
  if (uint16_t(p->type) <= kCurveTo) {
    const bool curve = p->type == kCurveTo;
    x = curve ? p->x3 : p->x;
    y = curve ? p->y3 : p->y;
  } else {
    const uint64_t xy = EndPointSlowly(p);
    x = int32_t(uint32_t(xy));
    y = int32_t(uint32_t(xy >> 32));
  }
  const PATH_ELEMENT* next = p;
  const PATH_ELEMENT* start = nullptr;  // the contour start last passed
  // Where the closing element `next` ends, its contour's start, once it is
  // found (for its tiny test, then the step past it or the answer).
  const PATH_ELEMENT* dest = nullptr;
  for (;;) {
    if (next->type == kClosePath) {
      if (!dest) dest = StartOf(next);
      if (start && dest == start) {
        g_reportLoop(p);
        next = nullptr;
        break;
      }
      if (!dest) return g_ownNext(p, px2, py2, px3, py3);
      start = dest;
      next = dest->next;
    } else {
      next = next->next;
    }
    dest = nullptr;
    if (!next) break;
    // Tiny as TinyOf finds it.
    const PATH_ELEMENT* const prev = next->prev;
    if (prev && uint16_t(prev->type) <= kCurveTo) {
      if (uint16_t(next->type) <= kCurveTo) {
        if (NearEnds(prev, next)) continue;
        break;
      }
      if (next->type == kClosePath) {
        dest = StartOf(next);
        if (dest && uint16_t(dest->type) <= kCurveTo) {
          if (NearEnds(prev, dest)) continue;
          break;
        }
      }
    }
    if (!TinyElementSlowly(next)) break;
  }
  if (!next) {
    *py3 = kNoPoint;
    *px3 = kNoPoint;
    *py2 = kNoPoint;
    *px2 = kNoPoint;
    return nullptr;
  }
  const PATH_ELEMENT* const at = dest && uint16_t(dest->type) <= kCurveTo ? dest : next;  // where it ends
  const uint16_t type = uint16_t(at->type);
  if (type <= kLineTo) {
    *px2 = at->x;
    *py2 = at->y;
    *px3 = at->x;
    *py3 = at->y;
  } else if (type == kCurveTo && at == next) {
    // The first control point, or where it is the start, the second.
    const bool atStart = next->x1 == x && next->y1 == y;
    *px2 = atStart ? next->x2 : next->x1;
    *py2 = atStart ? next->y2 : next->y1;
    *px3 = next->x3;
    *py3 = next->y3;
  } else if (type == kCurveTo) {
    *px2 = at->x3;
    *py2 = at->y3;
    *px3 = at->x3;
    *py3 = at->y3;
  } else {
    EndPointOf(next, px2, py2);
    EndPointOf(next, px3, py3);
  }
  return next;
}

__attribute__((noinline)) const PATH_ELEMENT* PrevForBendSlowly(const PATH_ELEMENT* p, int32_t* px2, int32_t* py2) {
  if (!p) return g_ownPrev(p, px2, py2);
  const PATH_ELEMENT* closing = nullptr;  // the contour end last passed
  while ((p = p->prev) != nullptr) {
    if (p->type == kMoveTo) {
      p = ClosingOf(p);
      if (!p || p == closing) break;
      closing = p;
    }
    if (TinyOf(p)) continue;
    if (p->type == kCurveTo) {
      // The second control point, or where it is the end, the first.
      const bool atEnd = p->x3 == p->x2 && p->y3 == p->y2;
      *px2 = atEnd ? p->x1 : p->x2;
      *py2 = atEnd ? p->y1 : p->y2;
      return p;
    }
    if (!p->prev) break;
    EndPointOf(p->prev, px2, py2);
    return p;
  }
  // None: the walk found no element before (or a move that closes no
  // contour), or came round to a contour's end again, or stopped at an
  // element with nothing before it; those two are given, with no point.
  *py2 = kNoPoint;
  *px2 = kNoPoint;
  return p;
}

// The common step, a move, line or curve followed by a move, line or curve
// that is not tiny, is taken with no frame; any other walk is the one above.
const PATH_ELEMENT* NextForBend(const PATH_ELEMENT* p, int32_t* px2, int32_t* py2, int32_t* px3, int32_t* py3) {
  const PATH_ELEMENT* const next = p && uint16_t(p->type) <= kCurveTo ? p->next : nullptr;
  const PATH_ELEMENT* const prev = next && uint16_t(next->type) <= kCurveTo ? next->prev : nullptr;
  if (!prev || uint16_t(prev->type) > kCurveTo || NearEnds(prev, next)) return NextForBendSlowly(p, px2, py2, px3, py3);
  if (next->type != kCurveTo) {
    *px2 = next->x;
    *py2 = next->y;
    *px3 = next->x;
    *py3 = next->y;
    return next;
  }
  const bool curve = p->type == kCurveTo;
  const bool atStart = next->x1 == (curve ? p->x3 : p->x) && next->y1 == (curve ? p->y3 : p->y);
  *px2 = atStart ? next->x2 : next->x1;
  *py2 = atStart ? next->y2 : next->y1;
  *px3 = next->x3;
  *py3 = next->y3;
  return next;
}

// The common step back, to a line or curve after a move, line or curve
// and not tiny, likewise.
const PATH_ELEMENT* PrevForBend(const PATH_ELEMENT* p, int32_t* px2, int32_t* py2) {
  const PATH_ELEMENT* const q = p ? p->prev : nullptr;
  const PATH_ELEMENT* const before = q && (q->type == kLineTo || q->type == kCurveTo) ? q->prev : nullptr;
  if (!before || uint16_t(before->type) > kCurveTo || NearEnds(before, q)) return PrevForBendSlowly(p, px2, py2);
  if (q->type == kCurveTo) {
    const bool atEnd = q->x3 == q->x2 && q->y3 == q->y2;
    *px2 = atEnd ? q->x1 : q->x2;
    *py2 = atEnd ? q->y1 : q->y2;
    return q;
  }
  const bool curve = before->type == kCurveTo;
  *px2 = curve ? before->x3 : before->x;
  *py2 = curve ? before->y3 : before->y;
  return q;
}

// Writes `n` bytes at the module's `code` (false when its page cannot be
// written).
bool WriteCode(unsigned char* code, const unsigned char* bytes, size_t n) {
  const long page = sysconf(_SC_PAGESIZE);
  const uintptr_t first = reinterpret_cast<uintptr_t>(code) & ~uintptr_t(page - 1);
  const uintptr_t last = (reinterpret_cast<uintptr_t>(code) + n - 1) & ~uintptr_t(page - 1);
  const size_t span = size_t(last - first) + size_t(page);
  if (mprotect(reinterpret_cast<void*>(first), span, PROT_READ | PROT_WRITE | PROT_EXEC) != 0) return false;
  std::memcpy(code, bytes, n);
  mprotect(reinterpret_cast<void*>(first), span, PROT_READ | PROT_EXEC);
  return true;
}

// Keeps where the module's `n` entries are (`from`) and their first bytes
// as they are, before they are pointed elsewhere.
void KeepHeads(unsigned char** code, unsigned char (*heads)[kJumpSize], const char* const* from, size_t n) {
  for (size_t k = 0; k < n; ++k) {
    code[k] = reinterpret_cast<unsigned char*>(const_cast<char*>(from[k]));
    std::memcpy(heads[k], code[k], kJumpSize);
  }
}

// Points `n` entries of the module, `code`, at this program's functions
// `to` (`own` false) or gives them their own first bytes, `heads`, again.
bool SetEntries(unsigned char* const* code, const unsigned char (*heads)[kJumpSize], const void* const* to, size_t n,
                bool own) {
  bool all = true;
  for (size_t k = 0; k < n; ++k) {
    unsigned char head[kJumpSize];
    if (own) {
      std::memcpy(head, heads[k], kJumpSize);
    } else {
      WriteJump(head, to[k]);
    }
    all = WriteCode(code[k], head, kJumpSize) && all;
  }
  return all;
}

// Routes a module function's entry to ours: its place and its first bytes
// are kept (for a test to put them back), then `set` writes the jump.
// True when it was written.
bool RouteEntry(const char* entry, unsigned char** code, unsigned char (&head)[kJumpSize], bool (*set)(bool own)) {
  *code = reinterpret_cast<unsigned char*>(const_cast<char*>(entry));
  std::memcpy(head, *code, kJumpSize);
  return set(false);
}

// A page holding, kOwnCodeRoom bytes apart, the first `heads[k]` bytes of
// each of the module's functions `code[k]` followed by a jump to the rest
// (a head of 0 leaves its room unused): where this program's entries go on
// into the module's own code. Null when the page cannot be made.
unsigned char* CopiedHeads(const char* const* code, const size_t* heads, size_t n) {
  const long page = sysconf(_SC_PAGESIZE);
  void* stub = mmap(nullptr, size_t(page), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (stub == MAP_FAILED) return nullptr;
  auto* own = static_cast<unsigned char*>(stub);
  std::memset(own, 0xcc, size_t(page));
  for (size_t k = 0; k < n; ++k) {
    if (heads[k] == 0) continue;
    unsigned char* at = own + k * kOwnCodeRoom;
    std::memcpy(at, code[k], heads[k]);
    WriteJump(at + heads[k], code[k] + heads[k]);
  }
  if (mprotect(stub, size_t(page), PROT_READ | PROT_EXEC) != 0) {
    munmap(stub, size_t(page));
    return nullptr;
  }
  return own;
}

// A page holding the first `head` bytes of the module's function `code`,
// with its rip-relative load of `length` bytes at `load` made an absolute
// move of `value` (`move`: REX.W and B8 plus the register), followed by a
// jump to the rest. Null when the page cannot be made.
unsigned char* CopiedHeadMovingAbsolute(const char* code, size_t head, size_t load, size_t length,
                                        const unsigned char (&move)[2], const void* value) {
  const long page = sysconf(_SC_PAGESIZE);
  void* stub = mmap(nullptr, size_t(page), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (stub == MAP_FAILED) return nullptr;
  auto* at = static_cast<unsigned char*>(stub);
  std::memset(at, 0xcc, size_t(page));
  std::memcpy(at, code, load);
  at += load;
  *at++ = move[0];
  *at++ = move[1];
  std::memcpy(at, &value, sizeof value);
  at += sizeof value;
  std::memcpy(at, code + load + length, head - load - length);
  at += head - load - length;
  WriteJump(at, code + head);
  if (mprotect(stub, size_t(page), PROT_READ | PROT_EXEC) != 0) {
    munmap(stub, size_t(page));
    return nullptr;
  }
  return static_cast<unsigned char*>(stub);
}

// Where an instruction at `at` with a 32-bit displacement at `disp` and
// `length` bytes points.
const char* RipTarget(const char* code, size_t at, size_t disp, size_t length) {
  int32_t d = 0;
  std::memcpy(&d, code + at + disp, sizeof d);
  return code + at + length + d;
}

const void* const kEndPointEntries[kEntries] = {
    reinterpret_cast<const void*>(&EndPoint), reinterpret_cast<const void*>(&EndPoints),
    reinterpret_cast<const void*>(&TinyElement), reinterpret_cast<const void*>(&NextForBend),
    reinterpret_cast<const void*>(&PrevForBend)};

// Points the entries at this program's functions (`own` false) or gives
// them their own first bytes again.
bool SetEndPointEntries(bool own) {
  return SetEntries(g_endPointCode, g_endPointHeads, kEndPointEntries, kEntries, own);
}

void FindEndPointsDirectly(void* handle) {
#if defined(__x86_64__)
  const char* code[kFunctions] = {};
  for (size_t k = 0; k < kFunctions; ++k) {
    const END_POINT_FUNCTION& f = kEndPointFunctions[k];
    if (!KnownNamedFunction(handle, f.name, f.size, f.bytes, &code[k])) return;
  }
  if (!Symbol(handle, "ReportPossibleLoop", &g_reportLoop)) return;
  int32_t slot = 0;
  std::memcpy(&slot, code[kGetDest] + kPathStartSlot, sizeof slot);
  std::memcpy(&g_pathStart, code[kGetDest] + kPathStartLoaded + slot, sizeof g_pathStart);
  if (!g_pathStart) return;
  size_t heads[kEntries];
  for (size_t k = 0; k < kEntries; ++k) heads[k] = kEndPointFunctions[k].head;
  unsigned char* const own = CopiedHeads(code, heads, kEntries);
  if (!own) return;
  g_ownEndPoint = reinterpret_cast<EndPointFn>(own + kGetEndPoint * kOwnCodeRoom);
  g_ownNext = reinterpret_cast<NextFn>(own + kNxtForBend * kOwnCodeRoom);
  g_ownPrev = reinterpret_cast<PrevFn>(own + kPrvForBend * kOwnCodeRoom);
  KeepHeads(g_endPointCode, g_endPointHeads, code, kEntries);
  g_directEndPoints = SetEndPointEntries(false);
#else
  (void)handle;
#endif
}

// The hinter reads some thirty font-information values a glyph, each
// found by its name: the keys compared with it one by one (nearly as much
// as the hinter's reading of the glyph). That lookup, a function of the
// module's own (no symbol: it is found as the callee of ReadFontInfo's
// first call of it), is pointed at FontInfoValue, which answers the same:
// for the information HintParsed keeps for a font, from an index of its
// keys (of a key held twice, the first, as the scan finds it); for any
// other, by the same scan. A key not there is the empty text, with the
// hinter's own error message when it is not optional (the message that
// ends the glyph), as is information that is missing.
struct AC_FONTINFO {
  char** keys;
  char** values;
  size_t length;
};
struct FONTINFO_INDEX {
  const AC_FONTINFO* info = nullptr;
  std::unordered_map<std::string_view, char*> values;
  // The keys the hinter names are texts of its read-only data: found again
  // by their address.
  struct SEEN {
    const char* key = nullptr;
    char* value = nullptr;
  };
  std::array<SEEN, 128> seen{};
};
constexpr size_t kReadFontInfoSize = 3083;
constexpr uint64_t kReadFontInfoBytes = 0xc108363915c4359c;
constexpr size_t kFirstLookupCall = 0xc8;  // ReadFontInfo's first call of the lookup
constexpr size_t kLookupSize = 206;
constexpr uint64_t kLookupBytes = 0xe8b977c5255962ce;
// The lookup's texts, by their distance from its start.
constexpr ptrdiff_t kEmptyValue = 0x1e067 - 0xe6a0;
constexpr ptrdiff_t kMissingKeyFormat = 0x1dee0 - 0xe6a0;
constexpr ptrdiff_t kNoInfoMessage = 0x1dcc8 - 0xe6a0;
const char* g_emptyValue = nullptr;
const char* g_missingKeyFormat = nullptr;
const char* g_noInfoMessage = nullptr;
// The module's read-only segment that holds those texts.
uintptr_t g_textsFrom = 0, g_textsTo = 0;
std::atomic<FONTINFO_INDEX*> g_infoIndex{nullptr};
bool g_indexedInfo = false;

char* FontInfoValue(const AC_FONTINFO* info, const char* key, int optional) {
  if (!info) {
    g_logMsg(2, 1, g_noInfoMessage);
    return const_cast<char*>(g_emptyValue);
  }
  FONTINFO_INDEX* index = g_infoIndex.load(std::memory_order_acquire);
  if (index && index->info == info) {
    const auto address = reinterpret_cast<uintptr_t>(key);
    FONTINFO_INDEX::SEEN* seen = nullptr;
    if (address >= g_textsFrom && address < g_textsTo) {
      seen = &index->seen[(address >> 2) % index->seen.size()];
      if (seen->key == key) return seen->value;
    }
    const auto found = index->values.find(std::string_view(key));
    if (found != index->values.end()) {
      if (seen) *seen = FONTINFO_INDEX::SEEN{key, found->second};
      return found->second;
    }
  } else {
    for (size_t k = 0; k < info->length; ++k)
      if (info->keys[k] && std::strcmp(info->keys[k], key) == 0) return info->values[k];
  }
  if ((optional & 0xff) == 0) g_logMsg(2, 1, g_missingKeyFormat, key);
  return const_cast<char*>(g_emptyValue);
}

// The index of the information HintParsed keeps (null: none).
void IndexFontInfo(const void* parsed) {
  if (!g_indexedInfo) return;
  delete g_infoIndex.exchange(nullptr, std::memory_order_acq_rel);
  if (!parsed) return;
  auto* index = new FONTINFO_INDEX;
  index->info = static_cast<const AC_FONTINFO*>(parsed);
  for (size_t k = 0; k < index->info->length; ++k)
    if (index->info->keys[k]) index->values.emplace(index->info->keys[k], index->info->values[k]);
  g_infoIndex.store(index, std::memory_order_release);
}

// The loaded segment, not writable, that holds `address` (false if none).
bool ReadOnlySegment(const void* address, uintptr_t* from, uintptr_t* to) {
  struct FIND {
    uintptr_t address, from = 0, to = 0;
  } find{reinterpret_cast<uintptr_t>(address)};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto* f = static_cast<FIND*>(data);
        for (int k = 0; k < info->dlpi_phnum; ++k) {
          const ElfW(Phdr)& h = info->dlpi_phdr[k];
          const uintptr_t start = info->dlpi_addr + h.p_vaddr;
          if (h.p_type == PT_LOAD && f->address >= start && f->address < start + h.p_memsz) {
            if (!(h.p_flags & PF_W)) {
              f->from = start;
              f->to = start + h.p_memsz;
            }
            return 1;
          }
        }
        return 0;
      },
      &find);
  *from = find.from;
  *to = find.to;
  return find.to > find.from;
}

void FindFontInfoByName(void* handle) {
#if defined(__x86_64__)
  const char *start = nullptr, *end = nullptr;
  if (!FunctionRange(handle, "ReadFontInfo", &start, &end) || size_t(end - start) != kReadFontInfoSize ||
      Fnv1a(reinterpret_cast<const unsigned char*>(start), kReadFontInfoSize) != kReadFontInfoBytes ||
      !Symbol(handle, "LogMsg", &g_logMsg))
    return;
  const char* call = start + kFirstLookupCall;
  int32_t rel = 0;
  std::memcpy(&rel, call + 1, sizeof rel);
  const char* lookup = call + 5 + rel;
  if (static_cast<unsigned char>(call[0]) != 0xe8 ||
      Fnv1a(reinterpret_cast<const unsigned char*>(lookup), kLookupSize) != kLookupBytes)
    return;
  g_emptyValue = lookup + kEmptyValue;
  g_missingKeyFormat = lookup + kMissingKeyFormat;
  g_noInfoMessage = lookup + kNoInfoMessage;
  if (!ReadOnlySegment(g_emptyValue, &g_textsFrom, &g_textsTo)) g_textsFrom = g_textsTo = 0;
  g_indexedInfo = PointEntryAt(lookup, reinterpret_cast<const void*>(&FontInfoValue));
#else
  (void)handle;
#endif
}

// The hinter's passes over a glyph: AutoHintGlyph finds a glyph's hints,
// then reads the glyph again and finds them a second time, whatever the
// first pass found (its loop asks for another pass while fewer than two
// are made). The second pass is meant for a glyph of the hinter's
// counter-hint lists whose counters it did not find: the first pass sets a
// flag that leaves the counters out of the next. For any other glyph it
// starts again from the glyph's own text with nothing of the first pass
// left that it reads, finds the same hints, and costs as much again (nearly
// a third of a font's hinting time). The loop's test, the count of passes
// made compared with 1, is compared with 0: after the first pass the loop
// ends unless that flag asks for the second. As with the entries above,
// only the build whose code is known is changed, only by the first loader.
struct CODE_CHANGE {
  const char* name;
  size_t size;
  uint64_t bytes;  // FNV-1a of the function's bytes
  size_t at;       // the instruction's place in the function
  unsigned char was[5];
  size_t byte;  // the place in it of the byte that changes
  unsigned char now;
};
// cmpl $1, passes(%rsp) becomes cmpl $0, passes(%rsp).
constexpr CODE_CHANGE kOnePass = {
    "AutoHintGlyph", 2836, 0x3725c1c9d7e8693d, 0x404, {0x83, 0x7c, 0x24, 0x08, 0x01}, 4, 0x00};
bool g_onePass = false;

// The first pass begins with CheckPathBBox, which measures the whole
// outline (every curve flattened) only to report a glyph that reaches far
// outside the em as a message (level 0, nothing else); every later reader
// of the box it leaves measures again first. Its call is pointed at an
// entry that returns at once with no report hook set and goes on into
// CheckPathBBox, unchanged, with one. The entry lies on a page within the
// call's 32-bit reach (when none can be had, the call is left as it is).
constexpr size_t kBoxCheckCall = 0x6f;  // AutoHintGlyph's call of CheckPathBBox
bool g_quietBoxCheck = false;

void* PageNear(const void* near, long page) {
#if defined(MAP_FIXED_NOREPLACE)
  const uintptr_t from = reinterpret_cast<uintptr_t>(near) & ~uintptr_t(page - 1);
  constexpr uintptr_t kStep = uintptr_t(1) << 20;
  for (uintptr_t k = 1; k <= 1024; ++k)
    for (const bool above : {true, false}) {
      if (!above && from < k * kStep) continue;
      void* want = reinterpret_cast<void*>(above ? from + k * kStep : from - k * kStep);
      void* got =
          mmap(want, size_t(page), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
      if (got == want) return got;
      if (got != MAP_FAILED) munmap(got, size_t(page));
    }
#else
  (void)near;
  (void)page;
#endif
  return nullptr;
}

void QuietBoxCheck(void* handle, unsigned char* glyphPass, long page) {
  auto* hook = static_cast<void**>(dlsym(handle, "gLibReportCB"));
  const char *check = nullptr, *checkEnd = nullptr;
  unsigned char* call = glyphPass + kBoxCheckCall;
  int32_t rel = 0;
  std::memcpy(&rel, call + 1, sizeof rel);
  if (!hook || !FunctionRange(handle, "CheckPathBBox", &check, &checkEnd) || call[0] != 0xe8 ||
      reinterpret_cast<const char*>(call + 5) + rel != check)
    return;
  void* stub = PageNear(call, page);
  if (!stub) return;
  auto* entry = static_cast<unsigned char*>(stub);
  std::memset(entry, 0xcc, size_t(page));
  WriteReporterEntry(entry, hook, check);
  const intptr_t reach = reinterpret_cast<intptr_t>(entry) - reinterpret_cast<intptr_t>(call + 5);
  if (reach != intptr_t(int32_t(reach)) || mprotect(stub, size_t(page), PROT_READ | PROT_EXEC) != 0) {
    munmap(stub, size_t(page));
    return;
  }
  const int32_t to = int32_t(reach);
  auto* first = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(call + 1) & ~uintptr_t(page - 1));
  const uintptr_t last = (reinterpret_cast<uintptr_t>(call + 4)) & ~uintptr_t(page - 1);
  const size_t span = size_t(last - reinterpret_cast<uintptr_t>(first)) + size_t(page);
  if (mprotect(first, span, PROT_READ | PROT_WRITE | PROT_EXEC) != 0) return;
  std::memcpy(call + 1, &to, sizeof to);
  mprotect(first, span, PROT_READ | PROT_EXEC);
  g_quietBoxCheck = true;
}

void HintEachGlyphOnce(void* handle) {
#if defined(__x86_64__)
  const CODE_CHANGE& c = kOnePass;
  const char *start = nullptr, *end = nullptr;
  if (!FunctionRange(handle, c.name, &start, &end) || size_t(end - start) != c.size ||
      Fnv1a(reinterpret_cast<const unsigned char*>(start), c.size) != c.bytes ||
      std::memcmp(start + c.at, c.was, sizeof c.was) != 0)
    return;
  auto* code = reinterpret_cast<unsigned char*>(const_cast<char*>(start));
  auto* at = code + c.at + c.byte;
  const long page = sysconf(_SC_PAGESIZE);
  auto* first = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(at) & ~uintptr_t(page - 1));
  if (mprotect(first, size_t(page), PROT_READ | PROT_WRITE | PROT_EXEC) == 0) {
    *at = c.now;
    mprotect(first, size_t(page), PROT_READ | PROT_EXEC);
    g_onePass = true;
  }
  QuietBoxCheck(handle, code, page);
#else
  (void)handle;
#endif
}

// AutoHintString parses the font information for every glyph (a fifth as
// much again as the hinter's reading of the glyph), hints the glyph and
// frees the information. The hinter only reads it: in the build whose code
// is known, the same steps are taken here with the information parsed once
// for all the glyphs that share it. The hinter's errors end a glyph through
// the error procedure, which leaves for the jump set before it starts, as
// AutoHintString's own does: codes 1 and 2 (the errors) as -1, others as 1.
constexpr size_t kAutoHintStringSize = 213;
constexpr uint64_t kAutoHintStringBytes = 0x5135419a0f9141f4;
std::jmp_buf g_hinterJump;

[[noreturn]] void HinterStop(int16_t code) { std::longjmp(g_hinterJump, uint16_t(code - 1) <= 1 ? -1 : 1); }

// Only objects that are not this frame's own change between the jump's
// setting and a return to it.
__attribute__((noinline)) int HintParsed(LIBRARY& lib, const std::string& fontInfo, const char* bez, ACBuffer* out) {
  lib.setErrorProc(&HinterStop);
  const int jumped = setjmp(g_hinterJump);
  if (jumped == -1) return kFatalError;
  if (jumped == 1) return kSuccess;
  if (!lib.info || lib.infoText != fontInfo) {
    IndexFontInfo(nullptr);
    if (lib.info) lib.freeInfo(lib.info);
    lib.info = nullptr;
    lib.infoText.clear();
    lib.info = lib.parseInfo(fontInfo.c_str());
    lib.infoText = fontInfo;
    IndexFontInfo(lib.info);
  }
  *lib.bezOutput = out;
  return lib.autoHint(lib.info, bez, true, false, false) ? kSuccess : kFatalError;
}

// The hinter reads a glyph's text (ReadGlyph) a character at a time, with
// a jump table for each, and builds its path elements in its arena. The
// text this program writes has one form only: each line some whole
// numbers, each followed by one space, then a two-letter operator ("sc",
// "mt", "dt", "ct", "cp" or "ed") and a newline. ReadGlyph's entry is
// pointed at ReadGlyphText, which reads that form line by line and does
// what the module does for it, as its disassembly shows: the same elements,
// taken from the arena in the same order, with the same fields, and the
// same reading state (the number stack, the current point and the last
// move, the flags). A line of any other form, a glyph for blending, or no
// text, goes to the module's own code (its first instructions, copied,
// then a jump into the rest) from the start, after what was read is undone
// (the arena's blocks cleared and given back), so that its messages and
// its errors stay its own. The module's code for the form read here:
// - a number: its digits as a 32-bit sum (wrapping), negated after a '-',
//   shifted left 8 bits and pushed;
// - "mt", "dt": y then x popped; the last move is the step from the
//   current point, which becomes (x, y); a move or a line there, its y
//   negated;
// - "ct": the last move is the current point (which does not change);
//   a curve of the six numbers, each y negated;
// - "cp": a closing element; "sc": the start flag set; "ed": nothing.
// Only the build whose code is known is changed (ReadGlyph, the two
// element builders before it, and Alloc, whose bump pointer and limit are
// used in place), only by the first loader.
struct READ_STATE {
  uint8_t hints;    // whether hint lines are read
  uint8_t blend;    // a glyph for blending
  uint8_t started;  // "sc" was read
  uint8_t flex;
  int32_t count;  // numbers on the stack
  char unused[0x18];
  int32_t stack[20];
  int32_t dy, dx;  // the last move
  int32_t y, x;    // the current point
};
static_assert(offsetof(READ_STATE, count) == 4 && offsetof(READ_STATE, stack) == 0x20 &&
              offsetof(READ_STATE, dy) == 0x70 && sizeof(READ_STATE) == 0x80);
static_assert(sizeof(PATH_ELEMENT) == 0x58);
// A function of the module known by its size and the FNV-1a hash of its
// bytes, and by its name where it is found by name (null where it is found
// from a caller or next to another function).
struct KNOWN_FUNCTION {
  const char* name;
  size_t size;
  uint64_t bytes;
};
// The same, for a function only ever found from elsewhere.
struct KNOWN_CODE {
  size_t size;
  uint64_t bytes;
};
constexpr KNOWN_FUNCTION kReadGlyph = {"ReadGlyph", 0x1111, 0x8882c72eb907b91e};
constexpr KNOWN_FUNCTION kAlloc = {"Alloc", 0x4d, 0xbf29b38372496daf};
constexpr size_t kBuilders = 0x260;  // the curve's and the point's builders, just before ReadGlyph
constexpr uint64_t kBuildersBytes = 0x29d27185df64ac75;
constexpr size_t kReadGlyphHead = 17;  // its pushes and its frame
using ReadGlyphFn = bool (*)(const char* text, bool blend, bool hints);
using AllocFn = void* (*)(int32_t size);
ReadGlyphFn g_ownReadGlyph = nullptr;
AllocFn g_alloc = nullptr;
READ_STATE* g_readState = nullptr;
PATH_ELEMENT** g_readStart = nullptr;  // gPathStart
PATH_ELEMENT** g_readEnd = nullptr;    // gPathEnd
char* g_glyphName = nullptr;
char** g_arenaNext = nullptr;  // Alloc's bump pointer
char** g_arenaLimit = nullptr;
unsigned char* g_readGlyphCode = nullptr;
unsigned char g_readGlyphHead[kJumpSize] = {};
bool g_directRead = false;
// The text whose path is made for the reader, on this thread.
thread_local const char* t_pathText = nullptr;
thread_local AUTOHINTPATHMAKER t_pathMaker = nullptr;
thread_local const void* t_pathContext = nullptr;

bool ReadGlyphText(const char* text, bool blend, bool hints) {
  if (!text || blend) return g_ownReadGlyph(text, blend, hints);
  READ_STATE* const st = g_readState;
  char** const bump = g_arenaNext;
  char* const arenaWas = *bump;
  PATH_ELEMENT** const end = g_readEnd;
  st->count = 0;
  st->dy = st->dx = st->y = st->x = 0;
  *end = nullptr;
  *g_readStart = nullptr;
  st->started = 0;
  st->flex = 0;
  st->blend = blend;
  st->hints = hints;
  g_glyphName[0] = 0;
  PATH_ELEMENT* last = nullptr;
  // The current point and the last move, kept here until the text is read
  // or the arena's own allocation is called.
  uint32_t cx = 0, cy = 0, dx = 0, dy = 0;
  auto put = [&] {
    st->dy = int32_t(dy);
    st->dx = int32_t(dx);
    st->y = int32_t(cy);
    st->x = int32_t(cx);
  };
  char* limit = *g_arenaLimit;
  // A new element, linked after the last, as Alloc and the builders take it.
  auto element = [&](int16_t type) __attribute__((always_inline)) {
    char* const at = *bump;
    char* const next = at + sizeof(PATH_ELEMENT);
    PATH_ELEMENT* e;
    if (next <= limit) [[likely]] {
      *bump = next;
      e = reinterpret_cast<PATH_ELEMENT*>(at);
    } else {
      put();
      e = static_cast<PATH_ELEMENT*>(g_alloc(int32_t(sizeof(PATH_ELEMENT))));  // its own message
      limit = *g_arenaLimit;
    }
    e->type = type;
    if (last) {
      last->next = e;
      e->prev = last;
    } else {
      *g_readStart = e;
    }
    *end = e;
    last = e;
    return e;
  };
  int32_t* const v = st->stack;
  // A curve through the six numbers on the stack, and a line or a move to
  // (x, y), with the current point and the last move as the builders leave
  // them.
  auto curve = [&]() __attribute__((always_inline)) {
    dx = cx;
    dy = cy;
    PATH_ELEMENT* const e = element(kCurveTo);
    e->x1 = v[0];
    e->y1 = int32_t(0u - uint32_t(v[1]));
    e->x2 = v[2];
    e->y2 = int32_t(0u - uint32_t(v[3]));
    e->x3 = v[4];
    e->y3 = int32_t(0u - uint32_t(v[5]));
  };
  auto lineOrMove = [&](bool move, uint32_t x, uint32_t y) __attribute__((always_inline)) {
    dx = x - cx;
    dy = y - cy;
    cx = x;
    cy = y;
    PATH_ELEMENT* const e = element(move ? kMoveTo : kLineTo);
    e->x = int32_t(x);
    e->y = int32_t(0u - y);
  };
  // A path made for this text: the elements its lines would give (after
  // its start line), each number on the stack as its line leaves it.
  if (text == t_pathText && t_pathMaker) {
    if (const std::vector<int32_t>* const made = t_pathMaker(t_pathContext)) {
      st->started = 1;
      const int32_t* q = made->data();
      const int32_t* const qEnd = q + made->size();
      while (q < qEnd) {
        const int32_t op = *q++;
        if (op == kHinterPathCurve) {
          for (int k = 0; k < 6; ++k) v[k] = int32_t(uint32_t(q[k]) << 8);
          curve();
          q += 6;
        } else if (op == kHinterPathClose) {
          element(kClosePath);
        } else {
          const uint32_t x = uint32_t(q[0]) << 8, y = uint32_t(q[1]) << 8;
          v[0] = int32_t(x);
          v[1] = int32_t(y);
          lineOrMove(op == kHinterPathMove, x, y);
          q += 2;
        }
      }
      put();
      return true;
    }
  }
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  // The digits of a number after its first, `r`, the second to fifth
  // without a loop (each read only after a digit, so never past the text's
  // end), the text's place moved once, past the last; false unless one
  // space ends them.
  auto digits = [&](uint32_t & r) __attribute__((always_inline)) {
    const unsigned char* q = p;
    uint32_t d = uint32_t(q[1]) - '0';
    if (d > 9) {
      p = q + 1;
      return d == uint32_t(' ' - '0');
    }
    r = r * 10 + d;
    d = uint32_t(q[2]) - '0';
    if (d > 9) {
      p = q + 2;
      return d == uint32_t(' ' - '0');
    }
    r = r * 10 + d;
    d = uint32_t(q[3]) - '0';
    if (d > 9) {
      p = q + 3;
      return d == uint32_t(' ' - '0');
    }
    r = r * 10 + d;
    d = uint32_t(q[4]) - '0';
    q += 4;
    while (d <= 9) {
      r = r * 10 + d;
      d = uint32_t(*++q) - '0';
    }
    p = q;
    return d == uint32_t(' ' - '0');
  };
  for (;;) {
    unsigned c = *p;
    if (c == 0) {
      put();
      return true;
    }
    int n = 0;
    for (;;) {
      uint32_t r = c - '0';
      if (r <= 9) {
        if (n == 6) goto own;  // a seventh number
        if (!digits(r)) goto own;
        v[n++] = int32_t(r << 8);
      } else if (c == '-') {
        r = uint32_t(*++p) - '0';
        if (r > 9 || n == 6) goto own;
        if (!digits(r)) goto own;
        v[n++] = int32_t((0u - r) << 8);
      } else {
        break;
      }
      c = *++p;
    }
    // The operator's second byte is read after a first that is not the
    // end, and the newline after a second that is a letter.
    if (c == 0) goto own;
    // By the count of numbers first: each operator takes one count.
    const unsigned op = c | unsigned(p[1]) << 8;
    if (n == 6) {
      if (op != ('c' | 't' << 8)) goto own;
      curve();
    } else if (n == 2) {
      if (op != ('d' | 't' << 8) && op != ('m' | 't' << 8)) goto own;
      lineOrMove(c == 'm', uint32_t(v[0]), uint32_t(v[1]));
    } else if (n == 0) {
      if (op == ('c' | 'p' << 8)) {
        element(kClosePath);
      } else if (op == ('s' | 'c' << 8)) {
        st->started = 1;
      } else if (op != ('e' | 'd' << 8)) {
        goto own;
      }
    } else {
      goto own;
    }
    if (p[2] != '\n') goto own;
    p += 3;
  }
own:
  char* const used = *bump;
  if (used > arenaWas) std::memset(arenaWas, 0, size_t(used - arenaWas));
  *bump = arenaWas;
  return g_ownReadGlyph(text, blend, hints);
}

bool SetReadGlyphEntry(bool own) {
  const void* const entry = reinterpret_cast<const void*>(&ReadGlyphText);
  return SetEntries(&g_readGlyphCode, &g_readGlyphHead, &entry, 1, own);
}

void ReadGlyphsDirectly(void* handle) {
#if defined(__x86_64__)
  const char *code = nullptr, *end = nullptr, *alloc = nullptr, *allocEnd = nullptr;
  if (!FunctionRange(handle, kReadGlyph.name, &code, &end) || size_t(end - code) != kReadGlyph.size ||
      Fnv1a(reinterpret_cast<const unsigned char*>(code), kReadGlyph.size) != kReadGlyph.bytes ||
      Fnv1a(reinterpret_cast<const unsigned char*>(code - kBuilders), kBuilders) != kBuildersBytes ||
      !FunctionRange(handle, kAlloc.name, &alloc, &allocEnd) || size_t(allocEnd - alloc) != kAlloc.size ||
      Fnv1a(reinterpret_cast<const unsigned char*>(alloc), kAlloc.size) != kAlloc.bytes)
    return;
  // The globals, from the instructions that first use them.
  auto* const flags = const_cast<char*>(RipTarget(code, 0xa7, 2, 6));
  if (RipTarget(code, 0x3a, 2, 10) != flags + offsetof(READ_STATE, count) ||
      RipTarget(code, 0x314, 3, 7) != flags + offsetof(READ_STATE, stack) ||
      RipTarget(code, 0x44, 2, 10) != flags + offsetof(READ_STATE, dy))
    return;
  PATH_ELEMENT** slots[2] = {};
  std::memcpy(&slots[0], RipTarget(code, 0x2d, 3, 7), sizeof slots[0]);  // gPathEnd's
  std::memcpy(&slots[1], RipTarget(code, 0x5f, 3, 7), sizeof slots[1]);  // gPathStart's
  char* name = nullptr;
  std::memcpy(&name, RipTarget(code, 0x77, 3, 7), sizeof name);
  if (!slots[0] || !slots[1] || !name) return;
  const size_t head = kReadGlyphHead;
  unsigned char* const own = CopiedHeads(&code, &head, 1);
  if (!own) return;
  g_ownReadGlyph = reinterpret_cast<ReadGlyphFn>(own);
  g_alloc = reinterpret_cast<AllocFn>(const_cast<char*>(alloc));
  g_readState = reinterpret_cast<READ_STATE*>(flags);
  g_readEnd = slots[0];
  g_readStart = slots[1];
  g_glyphName = name;
  g_arenaNext = reinterpret_cast<char**>(const_cast<char*>(RipTarget(alloc, 4, 3, 7)));
  g_arenaLimit = reinterpret_cast<char**>(const_cast<char*>(RipTarget(alloc, 0x13, 3, 7)));
  g_directRead = RouteEntry(code, &g_readGlyphCode, g_readGlyphHead, SetReadGlyphEntry);
#else
  (void)handle;
#endif
}

// Reads `text` through `read` as the hinter calls it, with its errors
// ending the reading as they end a glyph: the jump's value, else 1 or 0.
__attribute__((noinline)) int ReadGuarded(LIBRARY& lib, ReadGlyphFn read, const char* text, bool hints) {
  lib.setErrorProc(&HinterStop);
  const int jumped = setjmp(g_hinterJump);
  if (jumped != 0) return 100 + jumped;
  return read(text, false, hints) ? 1 : 0;
}

}  // namespace

bool AutohintLibraryReadsGlyphsDirectly() { return LoadedWith(g_directRead); }

void AutohintLibraryPathOf(const char* text, AUTOHINTPATHMAKER make, const void* context) {
  t_pathText = text;
  t_pathMaker = text ? make : nullptr;
  t_pathContext = text ? context : nullptr;
}

std::string AutohintLibraryReadGlyph(const std::string& text, bool hints, bool own, const std::vector<int32_t>* path) {
  LIBRARY& lib = Library();
  std::lock_guard<std::mutex> lock(lib.mutex);
  if (!lib.loaded || !g_directRead || !lib.setErrorProc) return "";
  // From the same state each time: the reading state and the name filled
  // with a pattern, the arena cleared from its start; all put back after.
  char* const arena = reinterpret_cast<char*>(g_arenaLimit) - kHinterArena;
  char* const bumpWas = *g_arenaNext;
  char* const limitWas = *g_arenaLimit;  // null before the first glyph
  *g_arenaLimit = reinterpret_cast<char*>(g_arenaLimit);
  const READ_STATE stateWas = *g_readState;
  char nameWas[64];
  std::memcpy(nameWas, g_glyphName, sizeof nameWas);
  PATH_ELEMENT* const startWas = *g_readStart;
  PATH_ELEMENT* const endWas = *g_readEnd;
  std::memset(g_readState, 0xa5, offsetof(READ_STATE, unused));
  std::memset(g_readState->stack, 0xa5, sizeof(READ_STATE) - offsetof(READ_STATE, stack));
  std::memset(g_glyphName, 'q', sizeof nameWas - 1);
  std::memset(arena, 0, kHinterArena);
  *g_arenaNext = arena;
  if (own && !SetReadGlyphEntry(true)) return "";
  if (path)
    AutohintLibraryPathOf(
        text.c_str(), [](const void* made) { return static_cast<const std::vector<int32_t>*>(made); }, path);
  const int rc = ReadGuarded(lib, reinterpret_cast<ReadGlyphFn>(g_readGlyphCode), text.c_str(), hints);
  if (path) AutohintLibraryPathOf(nullptr, nullptr, nullptr);
  if (own) SetReadGlyphEntry(false);
  auto at = [&](const void* e) { return e ? std::to_string(static_cast<const char*>(e) - arena) : std::string("-"); };
  auto hex = [](const void* data, size_t n) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string s;
    for (size_t k = 0; k < n; ++k) {
      const unsigned b = static_cast<const unsigned char*>(data)[k];
      s += kHex[b >> 4];
      s += kHex[b & 15];
    }
    return s;
  };
  std::string dump = "rc " + std::to_string(rc) + " state " + hex(g_readState, sizeof(READ_STATE)) + " name " +
                     hex(g_glyphName, sizeof nameWas) + " arena " + at(*g_arenaNext) + " start " + at(*g_readStart) +
                     " end " + at(*g_readEnd) + "\n";
  size_t count = 0;
  for (const PATH_ELEMENT* e = *g_readStart; e && count < 10000; e = e->next, ++count)
    dump += at(e) + " " + hex(e, sizeof(PATH_ELEMENT)) + "\n";
  // Past the blocks taken, the arena is still clear.
  const char* const from = std::max<const char*>(*g_arenaNext, arena);
  if (from < arena + 0x10000 &&
      std::any_of(from, static_cast<const char*>(arena + 0x10000), [](char b) { return b != 0; }))
    dump += "arena written past its blocks\n";
  std::memset(arena, 0, kHinterArena);
  *g_arenaNext = bumpWas;
  *g_arenaLimit = limitWas;
  *g_readState = stateWas;
  std::memcpy(g_glyphName, nameWas, sizeof nameWas);
  *g_readStart = startWas;
  *g_readEnd = endWas;
  return dump;
}

namespace {

// Each edge the hinter finds in a glyph is made a segment by AddHSegment or
// AddVSegment (some 290 K a font of DejaVu's size): each first logs it, its
// four numbers turned to floating point for a message at the debug level,
// then calls the module's segment inserter (a function of its own, with no
// symbol: the callee of AddVSegment's one call), which takes the segment
// and the links that tie it to its path elements from the hinter's arena
// (Alloc) and puts it in its list, kept in the order of its place. With no
// report hook set, the message goes nowhere (LogMsg's entry above returns
// at once): the two entries are pointed at AddSegmentDirectly, which makes
// the segment and its links as the inserter does, in the same arena room
// in the same order (the arena's free end moved once), with no message. A
// report hook, a room the arena does not have, or a closing element whose
// contour has no start (where the inserter would read through a null
// element) goes to the module's own function, copied so, as GetEndPoint is.
// Only the build whose code is known is changed, only by the first loader.
struct HINT_SEGMENT;
struct HINT_VALUE {
  HINT_VALUE* next;
  int32_t value, spacing, initial;
  int32_t loc1, loc2;  // its two edges
  uint8_t flags;       // bit 0: a ghost's
  HINT_SEGMENT* seg1;  // a ghost's: the segment whose kind tells its edge
};
struct HINT_SEGMENT {
  HINT_SEGMENT* next;
  int32_t loc, max, min, bonus;
  HINT_VALUE* value;  // its hint, if any
  PATH_ELEMENT* element;
  int16_t type;
};
static_assert(offsetof(HINT_SEGMENT, loc) == 0x8 && offsetof(HINT_SEGMENT, bonus) == 0x14 &&
              offsetof(HINT_SEGMENT, element) == 0x20 && offsetof(HINT_SEGMENT, type) == 0x28 &&
              sizeof(HINT_SEGMENT) == 0x30);
struct SEGMENT_LINK {
  HINT_SEGMENT* segment;
};
struct SEGMENT_LINKS {
  SEGMENT_LINKS* next;
  SEGMENT_LINK* link;
};
static_assert(sizeof(SEGMENT_LINKS) == 0x10);
constexpr size_t kHLinks = 0x20, kVLinks = 0x28;  // a path element's lists of its segments' links
constexpr size_t kSegmentRoom = sizeof(HINT_SEGMENT), kLinkRoom = sizeof(SEGMENT_LINK) + 2 * sizeof(SEGMENT_LINKS);
// A null name: the inserter.
constexpr KNOWN_FUNCTION kSegmentFunctions[] = {
    {"AddHSegment", 184, 0xde1a77d888c2b546}, {"AddVSegment", 174, 0xd89191aa873d707e},
    {nullptr, 732, 0xb75aadcadb257226},       {"Alloc", 77, 0xbf29b38372496daf},
    {"FixToDbl", 66, 0x6fc5a5289466e30b},     {"acfixtopflt", 21, 0x3763a64c54f27069}};
enum : size_t { kAddH, kAddV, kInserter, kAllocCode, kSegmentFunctionCount = 6 };
constexpr size_t kSegmentHead = 15;              // whole first instructions of each of the two, with no address
constexpr size_t kInserterCall = 0x9a;           // AddVSegment's call of the inserter
constexpr size_t kBonusSlot = 0x4b;              // the inserter's load of gBonus's address (a 7-byte mov)
constexpr size_t kSegListsSlot = 0x140;          // its load of gSegLists's address
constexpr size_t kHLinksAt = 0xd3;               // its load of the list of all horizontal links
constexpr size_t kVLinksAt = 0x1c1;              // and of the vertical ones
constexpr size_t kFreeAt = 0x4, kLastAt = 0x13;  // Alloc's loads of the arena's free end and its last
using AddSegmentFn = void (*)(int32_t from, int32_t to, int32_t loc, PATH_ELEMENT* e1, PATH_ELEMENT* e2, int32_t type,
                              int32_t index);
AddSegmentFn g_ownAddH = nullptr, g_ownAddV = nullptr;
unsigned char* g_segmentCode[2] = {};
unsigned char g_segmentHeads[2][kJumpSize] = {};
char** g_arenaFree = nullptr;
char* const* g_arenaLast = nullptr;
const int32_t* g_bonus = nullptr;
HINT_SEGMENT** g_segLists = nullptr;
SEGMENT_LINKS** g_allLinks[2] = {};          // horizontal, vertical
void* const* g_segmentReportHook = nullptr;  // gLibReportCB
bool g_directSegments = false;

SEGMENT_LINKS* LinksOf(const PATH_ELEMENT* e, size_t at) {
  SEGMENT_LINKS* links = nullptr;
  std::memcpy(&links, reinterpret_cast<const char*>(e) + at, sizeof links);
  return links;
}
void SetLinksOf(PATH_ELEMENT* e, size_t at, SEGMENT_LINKS* links) {
  std::memcpy(reinterpret_cast<char*>(e) + at, &links, sizeof links);
}

// The inserter's work for a segment from `from` to `to` at `loc` between
// e1 and e2 (either may be null), horizontal or not; false, with nothing
// done, where the module's own code is to make it.
template <bool kHorizontal>
[[gnu::always_inline]] inline bool AddSegmentDirectly(int32_t from, int32_t to, int32_t loc, PATH_ELEMENT* e1,
                                                      PATH_ELEMENT* e2, int32_t type) {
  if (*g_segmentReportHook) return false;
  constexpr size_t at = kHorizontal ? kHLinks : kVLinks;
  const bool second = e2 != nullptr;
  // A closing element stands for its contour's start, as GetDest finds it.
  if (e1 && e1->type == kClosePath && !(e1 = const_cast<PATH_ELEMENT*>(StartOf(e1)))) return false;
  if (e2 && e2->type == kClosePath && !(e2 = const_cast<PATH_ELEMENT*>(StartOf(e2))) && e1) return false;
  char* const room = *g_arenaFree;
  const size_t size = kSegmentRoom + (e1 ? kLinkRoom + (e2 ? sizeof(SEGMENT_LINKS) : 0) : 0);
  if (uintptr_t(room) + size > uintptr_t(*g_arenaLast)) return false;
  *g_arenaFree = room + size;
  auto* const s = reinterpret_cast<HINT_SEGMENT*>(room);
  s->loc = loc;
  s->max = from > to ? from : to;
  s->min = from > to ? to : from;
  s->bonus = *g_bonus;
  s->type = int16_t(type);
  if (e1) {
    auto* const link = reinterpret_cast<SEGMENT_LINK*>(room + kSegmentRoom);
    auto* const own = reinterpret_cast<SEGMENT_LINKS*>(link + 1);
    auto* const all = own + 1;
    link->segment = s;
    all->link = link;
    own->link = link;
    own->next = LinksOf(e1, at);
    SetLinksOf(e1, at, own);
    SEGMENT_LINKS** const allLinks = g_allLinks[kHorizontal ? 0 : 1];
    all->next = *allLinks;
    *allLinks = all;
    s->element = e1;
    if (e2) {
      auto* const other = all + 1;
      other->next = LinksOf(e2, at);
      other->link = LinksOf(e1, at)->link;
      SetLinksOf(e2, at, other);
      if (e1->prev == e2) s->element = e2;
    }
  } else if (second) {
    s->element = e2;
  }
  // Into its list (which of the four by its direction), before the first
  // segment at its place or after it.
  // (At a list's end the segment's own next is left as the arena has it.)
  HINT_SEGMENT** place = &g_segLists[from > to ? (kHorizontal ? 2 : 1) : (kHorizontal ? 3 : 0)];
  HINT_SEGMENT* p;
  while ((p = *place) && p->loc < loc) place = &p->next;
  *place = s;
  if (p) s->next = p;
  return true;
}

void AddHSegmentDirectly(int32_t from, int32_t to, int32_t loc, PATH_ELEMENT* e1, PATH_ELEMENT* e2, int32_t type,
                         int32_t index) {
  if (!AddSegmentDirectly<true>(from, to, loc, e1, e2, type)) g_ownAddH(from, to, loc, e1, e2, type, index);
}

void AddVSegmentDirectly(int32_t from, int32_t to, int32_t loc, PATH_ELEMENT* e1, PATH_ELEMENT* e2, int32_t type,
                         int32_t index) {
  if (!AddSegmentDirectly<false>(from, to, loc, e1, e2, type)) g_ownAddV(from, to, loc, e1, e2, type, index);
}

bool SetSegmentEntries(bool own) {
  const void* const entries[2] = {reinterpret_cast<const void*>(&AddHSegmentDirectly),
                                  reinterpret_cast<const void*>(&AddVSegmentDirectly)};
  return SetEntries(g_segmentCode, g_segmentHeads, entries, 2, own);
}

// After FindEndPointsDirectly (GetDest's path start) and the quiet LogMsg.
void AddSegmentsDirectly(void* handle) {
#if defined(__x86_64__)
  if (!g_pathStart || !vx_hinter_report_hook || g_quietFunctions == 0) return;
  const char* code[kSegmentFunctionCount] = {};
  for (size_t k = 0; k < kSegmentFunctionCount; ++k) {
    const KNOWN_FUNCTION& f = kSegmentFunctions[k];
    const char* end = nullptr;
    if (f.name) {
      if (!FunctionRange(handle, f.name, &code[k], &end) || size_t(end - code[k]) != f.size) return;
    } else {
      // The inserter: AddVSegment's callee (a call rel32).
      if (static_cast<unsigned char>(code[kAddV][kInserterCall]) != 0xe8) return;
      code[k] = RipTarget(code[kAddV], kInserterCall, 1, 5);
    }
    if (Fnv1a(reinterpret_cast<const unsigned char*>(code[k]), f.size) != f.bytes) return;
  }
  g_bonus =
      reinterpret_cast<const int32_t*>(*reinterpret_cast<void* const*>(RipTarget(code[kInserter], kBonusSlot, 3, 7)));
  g_segLists = reinterpret_cast<HINT_SEGMENT**>(
      *reinterpret_cast<void* const*>(RipTarget(code[kInserter], kSegListsSlot, 3, 7)));
  g_allLinks[0] = reinterpret_cast<SEGMENT_LINKS**>(const_cast<char*>(RipTarget(code[kInserter], kHLinksAt, 3, 7)));
  g_allLinks[1] = reinterpret_cast<SEGMENT_LINKS**>(const_cast<char*>(RipTarget(code[kInserter], kVLinksAt, 3, 7)));
  g_arenaFree = reinterpret_cast<char**>(const_cast<char*>(RipTarget(code[kAllocCode], kFreeAt, 3, 7)));
  g_arenaLast = reinterpret_cast<char* const*>(RipTarget(code[kAllocCode], kLastAt, 3, 7));
  if (!g_bonus || !g_segLists) return;
  g_segmentReportHook = vx_hinter_report_hook;
  const size_t heads[2] = {kSegmentHead, kSegmentHead};
  unsigned char* const own = CopiedHeads(code, heads, 2);
  if (!own) return;
  g_ownAddH = reinterpret_cast<AddSegmentFn>(own + kAddH * kOwnCodeRoom);
  g_ownAddV = reinterpret_cast<AddSegmentFn>(own + kAddV * kOwnCodeRoom);
  KeepHeads(g_segmentCode, g_segmentHeads, code, 2);
  g_directSegments = SetSegmentEntries(false);
#else
  (void)handle;
#endif
}

// HorzQuo and VertQuo (some 850 K calls a font of DejaVu's size) weigh how
// near a line is to horizontal or vertical: its two extents turned to
// floating point (acfixtopflt, a call each), their quotient over the
// hinter's theta, then the module's own weighting of that (a function with
// no symbol, their one callee). Their entries are pointed at
// HorizontalQuotient and VerticalQuotient, which take the same steps in the
// same float operations with the conversions in place and call that
// weighting. Only the build whose code is known is changed, only by the
// first loader.
constexpr KNOWN_FUNCTION kQuotientFunctions[] = {
    {"HorzQuo", 144, 0xc59419aa1553e240}, {"VertQuo", 144, 0xafee2f9c6819f419}, {nullptr, 288, 0x264c0577ba61170d}};
enum : size_t { kHorzQuo, kVertQuo, kWeighing };
constexpr size_t kWeighCall[2] = {0x84, 0x82};  // each one's call of the weighting
constexpr size_t kThetaSlot[2] = {0x6c, 0x69};  // each one's load of gTheta's address
using QuotientFn = int32_t (*)(int32_t xk, int32_t yk, int32_t xl, int32_t yl);
using WeighFn = int32_t (*)(float quotient);
WeighFn g_weigh = nullptr;
const float* g_theta = nullptr;
unsigned char* g_quotientCode[2] = {};
unsigned char g_quotientHeads[2][kJumpSize] = {};
bool g_directQuotients = false;

// |a - b| as the module finds it: the difference wrapped to 32 bits, turned
// round where it is negative.
[[gnu::always_inline]] inline int32_t Extent(int32_t a, int32_t b) {
  const int32_t d = int32_t(uint32_t(a) - uint32_t(b));
  return d < 0 ? int32_t(uint32_t(b) - uint32_t(a)) : d;
}

// acfixtopflt: 24.8 fixed point to a float.
[[gnu::always_inline]] inline float Units(int32_t v) { return float(v) * 0.00390625f; }

// The weighting's steps: below each bound in turn, the quotient less the
// bound before, times the step's slope, plus its weight at that bound; from
// the last bound on, nothing. Set by WeighQuotientsInPlace where the
// module's constants are these.
constexpr uint32_t kQuotientBounds[5] = {0x3e800000, 0x3f000000, 0x3f800000, 0x40000000, 0x40800000};
constexpr uint32_t kQuotientSlopes[5] = {0xbf22d0e4, 0xbf09374c, 0xbed3f7d0, 0xbe800000, 0xbe000000};
constexpr uint32_t kQuotientWeights[5] = {0x3f800000, 0x3f574bc7, 0x3f34fdf4, 0x3f000000, 0x3e800000};
bool g_weighsInPlace = false;

[[gnu::always_inline]] inline float QuotientConstant(uint32_t bits) { return __builtin_bit_cast(float, bits); }

// The module's weighting of a quotient, then acpflttofix of the weight (24.8
// fixed point, held to its range), in the same float operations.
[[gnu::always_inline]] inline int32_t WeighedQuotient(float q) {
  // Nine in ten quotients lie from the last bound on (or are not a number),
  // where the weight is nothing: that is asked first.
  if (!(QuotientConstant(kQuotientBounds[4]) > q)) return 0;
  float w = 0.0f;
  if (QuotientConstant(kQuotientBounds[0]) > q) {
    w = q * QuotientConstant(kQuotientSlopes[0]) + QuotientConstant(kQuotientWeights[0]);
  } else {
    for (size_t k = 1; k < 5; ++k) {
      if (QuotientConstant(kQuotientBounds[k]) > q) {
        w = (q - QuotientConstant(kQuotientBounds[k - 1])) * QuotientConstant(kQuotientSlopes[k]) +
            QuotientConstant(kQuotientWeights[k]);
        break;
      }
    }
  }
  if (w >= 8388608.0f) return INT32_MAX;
  if (-8388608.0f >= w) return INT32_MIN;
  return int32_t(w * 256.0f);
}

[[gnu::always_inline]] inline int32_t Weighed(float q) { return g_weighsInPlace ? WeighedQuotient(q) : g_weigh(q); }

int32_t HorizontalQuotient(int32_t xk, int32_t yk, int32_t xl, int32_t yl) {
  const int32_t dy = Extent(yk, yl);
  if (dy == 0) return 0x100;
  const int32_t dx = Extent(xk, xl);
  if (dx == 0) return 0;
  const float rx = Units(dx), ry = Units(dy);
  return Weighed((ry * ry) / (*g_theta * rx));
}

int32_t VerticalQuotient(int32_t xk, int32_t yk, int32_t xl, int32_t yl) {
  const int32_t dx = Extent(xk, xl);
  if (dx == 0) return 0x100;
  const int32_t dy = Extent(yk, yl);
  if (dy == 0) return 0;
  const float rx = Units(dx), ry = Units(dy);
  return Weighed((rx * rx) / (*g_theta * ry));
}

bool SetQuotientEntries(bool own) {
  const void* const entries[2] = {reinterpret_cast<const void*>(&HorizontalQuotient),
                                  reinterpret_cast<const void*>(&VerticalQuotient)};
  return SetEntries(g_quotientCode, g_quotientHeads, entries, 2, own);
}

void FindQuotientsDirectly(void* handle) {
#if defined(__x86_64__)
  const char* code[3] = {};
  for (size_t k = 0; k < 3; ++k) {
    const KNOWN_FUNCTION& f = kQuotientFunctions[k];
    const char* end = nullptr;
    if (f.name) {
      if (!FunctionRange(handle, f.name, &code[k], &end) || size_t(end - code[k]) != f.size) return;
    } else {
      for (size_t q = 0; q < 2; ++q)
        if (static_cast<unsigned char>(code[q][kWeighCall[q]]) != 0xe8) return;
      code[k] = RipTarget(code[kHorzQuo], kWeighCall[kHorzQuo], 1, 5);
      if (RipTarget(code[kVertQuo], kWeighCall[kVertQuo], 1, 5) != code[k]) return;
    }
    if (Fnv1a(reinterpret_cast<const unsigned char*>(code[k]), f.size) != f.bytes) return;
  }
  const char* const theta = RipTarget(code[kHorzQuo], kThetaSlot[kHorzQuo], 3, 7);
  if (RipTarget(code[kVertQuo], kThetaSlot[kVertQuo], 3, 7) != theta) return;
  g_theta = *reinterpret_cast<const float* const*>(theta);
  if (!g_theta) return;
  g_weigh = reinterpret_cast<WeighFn>(code[kWeighing]);
  KeepHeads(g_quotientCode, g_quotientHeads, code, 2);
  g_directQuotients = SetQuotientEntries(false);
#else
  (void)handle;
#endif
}

// The segments' and the quotients' entries.
void MakeSegmentsDirectly(void* handle) {
  AddSegmentsDirectly(handle);
  FindQuotientsDirectly(handle);
}

// The hinter finds the boxes of a glyph, of a contour and of a curve
// (the function before FindSubpathBBox, FindSubpathBBox, FindCurveBBox) by
// flattening each curve (FltnCurve) and handing every point it gives to a
// function that widens the box kept in its globals: the least and greatest
// x and y so far, each with the path element that first gave it. That is
// some hundred thousand points a font, each a call. FltnCurve's entry is
// pointed at FlattenCurve: where the points go to that function, the box is
// widened here and only by what the points can change. Each point the
// flattener gives lies, on each axis, within the range of the curve's
// control points (every one it finds is a midpoint of two, rounded down)
// and the last is the curve's end. So where, on each of the four sides, the
// control points reach no further than the box or the end does, the points
// widen the box as the end alone does; elsewhere the curve is halved as the
// flattener halves it and the same is asked of each half. A point that
// widens nothing changes nothing in the globals, and all the points of one
// curve have the same element, so the box is the module's. Points for any
// other function, and curves near the limits of the fixed-point range
// (where the module's sums wrap), go to the module's own flattener.
// FindCurveBBox's entry is pointed at CurveBox, which takes the same steps
// (the box emptied, widened by the curve's start, then by its points)
// with no call for the start and none for the flattening. Only the build
// whose code is known is changed, only by the first loader.
struct CURVE_POINT {
  int32_t x, y;
};
struct FLATTENING {  // the flattener's record, as the module lays it out
  int16_t halvings;  // halvings of a large curve left
  int32_t tolerance;
  void (*report)(CURVE_POINT point);
  char unused[0x10];
  CURVE_POINT origin;  // a small curve's least x and y (only the flattener reads it)
};
static_assert(offsetof(FLATTENING, tolerance) == 4 && offsetof(FLATTENING, report) == 8 &&
              offsetof(FLATTENING, origin) == 0x20);
using FlattenFn = void (*)(CURVE_POINT c0, CURVE_POINT c1, CURVE_POINT c2, CURVE_POINT c3, FLATTENING* f);
struct BOX {
  int32_t xMin, xMax, yMin, yMax;
};
struct BOX_GLOBALS {  // the box's globals, as the widening function finds them
  int32_t *xMin, *xMax, *yMin, *yMax;
  const void **xMinAt, **xMaxAt, **yMinAt, **yMaxAt;
  const void* const* element;  // the element whose points are given
};
// Where the widening function reads its globals: each 32-bit displacement
// ends 4 bytes on, where the next instruction starts.
constexpr size_t kBoxGlobalAt[9] = {0x09, 0x25, 0x41, 0x5d, 0x1f, 0x3b, 0x57, 0x73, 0x12};
constexpr size_t kWidenBoxSize = 0x78;
constexpr uint64_t kWidenBoxBytes = 0xdbdb46e62b30b663;
constexpr size_t kFltnCurveSize = 22, kFlattenerSize = 0x6ab;
constexpr uint64_t kFltnCurveBytes = 0x33aa0f6a5ab84966, kFlattenerBytes = 0x82dd8be4e6fd3825;
constexpr size_t kFindCurveBoxSize = 253;
constexpr uint64_t kFindCurveBoxBytes = 0x870ed2807d3a502;
// FltnCurve's jump to the flattener, FindCurveBBox's address of the widening
// function and the flattener's load of the first small curve's flags (the
// clip test done, the tolerance test not yet): their displacements.
constexpr size_t kFlattenerJump = 0x12, kWidenBoxLoad = 0x2d, kSmallFlagsLoad = 0x103;
constexpr unsigned char kSmallFlags[8] = {1, 0, 0, 0, 0, 0, 0, 0};
constexpr int16_t kHalvings = 6;        // FltnCurve's limit of halvings
constexpr int32_t kTolerance = 0x100;   // and its tolerance (the flattener takes at least 0x10)
constexpr int32_t kSmallSpan = 0xffff;  // a curve wider or higher than this is halved
constexpr int kSmallDepth = 6;          // the small curves' stack
constexpr int32_t kModerate = 1 << 27;  // coordinates of curves whose sums cannot wrap

FlattenFn g_flattener = nullptr;  // the module's flattener, after FltnCurve's two settings
const void* g_widenBox = nullptr;
BOX_GLOBALS g_box = {};

// The curve `c` flattened by the module's own flattener into its box's
// globals, as FltnCurve hands it the box's callers' curves.
void FlattenIntoModuleBox(const CURVE_POINT* c) {
  FLATTENING f{};
  f.halvings = kHalvings;
  f.tolerance = kTolerance;
  f.report = reinterpret_cast<void (*)(CURVE_POINT)>(const_cast<void*>(g_widenBox));
  g_flattener(c[0], c[1], c[2], c[3], &f);
}
// The entries changed: FltnCurve's, FindCurveBBox's, FindSubpathBBox's.
constexpr size_t kBoxEntries = 3;
unsigned char* g_boxCode[kBoxEntries] = {};
unsigned char g_boxHeads[kBoxEntries][kJumpSize] = {};  // their first bytes as they were
bool g_directBoxes = false;

const void* CodeTarget(const char* code, size_t displacement) { return RipTarget(code, displacement, 0, 4); }

[[gnu::always_inline]] inline void Widen(BOX& box, CURVE_POINT p) {
  box.xMin = std::min(box.xMin, p.x);
  box.xMax = std::max(box.xMax, p.x);
  box.yMin = std::min(box.yMin, p.y);
  box.yMax = std::max(box.yMax, p.y);
}

// Whether the points of the curve widen `box` as its end alone does.
[[gnu::always_inline]] inline bool EndWidensAsAll(const CURVE_POINT* c, const BOX& box) {
  return std::max({c[0].x, c[1].x, c[2].x}) <= std::max(box.xMax, c[3].x) &&
         std::min({c[0].x, c[1].x, c[2].x}) >= std::min(box.xMin, c[3].x) &&
         std::max({c[0].y, c[1].y, c[2].y}) <= std::max(box.yMax, c[3].y) &&
         std::min({c[0].y, c[1].y, c[2].y}) >= std::min(box.yMin, c[3].y);
}

[[gnu::always_inline]] inline CURVE_POINT Middle(CURVE_POINT a, CURVE_POINT b) {
  return CURVE_POINT{(a.x + b.x) >> 1, (a.y + b.y) >> 1};
}

// The halves of `c` as the flattener finds them: `first` its first, `c`
// then its second.
[[gnu::always_inline]] inline void Halve(CURVE_POINT* c, CURVE_POINT* first) {
  const CURVE_POINT m01 = Middle(c[0], c[1]), m12 = Middle(c[1], c[2]), m23 = Middle(c[2], c[3]);
  const CURVE_POINT m012 = Middle(m01, m12), m123 = Middle(m12, m23), m = Middle(m012, m123);
  first[0] = c[0];
  first[1] = m01;
  first[2] = m012;
  first[3] = m;
  c[0] = m;
  c[1] = m123;
  c[2] = m23;
}

// A curve of at most kSmallSpan each way, in coordinates from its least x
// and y, as the flattener takes it: on a stack of halves, each given as its
// end once it is within the tolerance of a line (its control points within
// the tolerance of its ends' box, then of the line through its ends), or
// once the stack is full.
void WidenBySmall(const CURVE_POINT* curve, CURVE_POINT least, BOX& box) {
  struct HALF {
    bool near;  // the control points are near the ends' box (and so are its halves')
    CURVE_POINT c[4];
  };
  HALF stack[kSmallDepth];
  BOX r{box.xMin - least.x, box.xMax - least.x, box.yMin - least.y, box.yMax - least.y};
  stack[0].near = false;
  for (int k = 0; k < 4; ++k) stack[0].c[k] = CURVE_POINT{curve[k].x - least.x, curve[k].y - least.y};
  int depth = 1;
  while (depth > 0) {
    HALF& top = stack[depth - 1];
    CURVE_POINT* const c = top.c;
    bool flat = depth == kSmallDepth || EndWidensAsAll(c, r);
    if (!flat && !top.near) {
      const int32_t xLow = std::min(c[0].x, c[3].x) - kTolerance, xHigh = std::max(c[0].x, c[3].x) + kTolerance;
      const int32_t yLow = std::min(c[0].y, c[3].y) - kTolerance, yHigh = std::max(c[0].y, c[3].y) + kTolerance;
      top.near = xLow < c[1].x && c[1].x < xHigh && xLow < c[2].x && c[2].x < xHigh && yLow < c[1].y &&
                 c[1].y < yHigh && yLow < c[2].y && c[2].y < yHigh;
    }
    if (!flat && top.near) {
      const int32_t dy = c[3].y - c[0].y, dx = c[0].x - c[3].x;
      if ((dx | dy) == 0) {
        flat = true;
      } else {
        const int64_t tolerance = std::abs((std::abs(dy) <= std::abs(dx) ? dx : dy) * kTolerance);
        const int64_t off1 = int64_t(c[1].x - c[0].x) * dy + int64_t(c[1].y - c[0].y) * dx;
        const int64_t off2 = int64_t(c[2].x - c[0].x) * dy + int64_t(c[2].y - c[0].y) * dx;
        flat = std::abs(off1) < tolerance && std::abs(off2) < tolerance;
      }
    }
    if (flat) {
      Widen(r, c[3]);
      --depth;
      continue;
    }
    HALF& first = stack[depth++];
    first.near = top.near;
    Halve(c, first.c);
  }
  box = BOX{r.xMin + least.x, r.xMax + least.x, r.yMin + least.y, r.yMax + least.y};
}

// The flattener's steps for a curve with `halvings` left.
__attribute__((noinline)) void WidenByCurve(CURVE_POINT* c, int halvings, BOX& box) {
  if (EndWidensAsAll(c, box) || halvings <= 0 ||
      (c[0].x == c[1].x && c[0].y == c[1].y && c[2].x == c[3].x && c[2].y == c[3].y)) {
    Widen(box, c[3]);
    return;
  }
  const int32_t xMin = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), xMax = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
  const int32_t yMin = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), yMax = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
  if (xMax - xMin > kSmallSpan || yMax - yMin > kSmallSpan) {
    CURVE_POINT first[4];
    Halve(c, first);
    WidenByCurve(first, halvings - 1, box);
    WidenByCurve(c, halvings - 1, box);
    return;
  }
  WidenBySmall(c, CURVE_POINT{xMin, yMin}, box);
}

// Whether the curve's sums cannot wrap: each coordinate within
// [-kModerate, kModerate), which, as kModerate is a power of two, all are
// when the bits of all of them shifted by it are.
[[gnu::always_inline]] inline bool Moderate(const CURVE_POINT* c) {
  uint32_t bits = 0;
  for (int k = 0; k < 4; ++k)
    bits |= (uint32_t(c[k].x) + uint32_t(kModerate)) | (uint32_t(c[k].y) + uint32_t(kModerate));
  return bits < 2u * kModerate;
}

// Most curves end where they go furthest each way: their end alone widens
// the box, found with no halving (so with no frame for it).
void FlattenCurve(CURVE_POINT c0, CURVE_POINT c1, CURVE_POINT c2, CURVE_POINT c3, FLATTENING* f) {
  f->halvings = kHalvings;
  f->tolerance = kTolerance;
  CURVE_POINT c[4] = {c0, c1, c2, c3};
  if (reinterpret_cast<const void*>(f->report) != g_widenBox || !Moderate(c)) return g_flattener(c0, c1, c2, c3, f);
  const BOX was{*g_box.xMin, *g_box.xMax, *g_box.yMin, *g_box.yMax};
  BOX box = was;
  if (EndWidensAsAll(c, box)) {
    Widen(box, c3);
  } else {
    WidenByCurve(c, kHalvings, box);
  }
  const void* const element = *g_box.element;
  if (box.xMin != was.xMin) *g_box.xMin = box.xMin, *g_box.xMinAt = element;
  if (box.xMax != was.xMax) *g_box.xMax = box.xMax, *g_box.xMaxAt = element;
  if (box.yMin != was.yMin) *g_box.yMin = box.yMin, *g_box.yMinAt = element;
  if (box.yMax != was.yMax) *g_box.yMax = box.yMax, *g_box.yMaxAt = element;
}

// Where the box that FindCurveBBox starts from is widened by the curve's
// start, then by its points.
constexpr int32_t kEmptyBox = 10000 * 256;

// A fixed-point value rounded to a unit as the module rounds it.
[[gnu::always_inline]] inline int32_t UnitRounded(int32_t v) { return int32_t((uint32_t(v) + 0x80u) & ~0xffu); }

// FindCurveBBox: the box of a curve, in the box's globals, each side as it
// is found (with the element, where it was first reached), and rounded for
// the caller.
void CurveBox(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
              int32_t* xMin, int32_t* yMin, int32_t* xMax, int32_t* yMax) {
  CURVE_POINT c[4] = {{x0, y0}, {x1, y1}, {x2, y2}, {x3, y3}};
  constexpr BOX kEmpty{kEmptyBox, -kEmptyBox, kEmptyBox, -kEmptyBox};
  BOX box = kEmpty;
  Widen(box, c[0]);
  if (!Moderate(c)) {
    *g_box.xMin = box.xMin, *g_box.xMax = box.xMax, *g_box.yMin = box.yMin, *g_box.yMax = box.yMax;
    FlattenIntoModuleBox(c);
    box = BOX{*g_box.xMin, *g_box.xMax, *g_box.yMin, *g_box.yMax};
  } else if (EndWidensAsAll(c, box)) {
    Widen(box, c[3]);
  } else {
    WidenByCurve(c, kHalvings, box);
  }
  const void* const element = *g_box.element;
  *g_box.xMin = box.xMin, *g_box.xMax = box.xMax, *g_box.yMin = box.yMin, *g_box.yMax = box.yMax;
  if (box.xMin != kEmpty.xMin) *g_box.xMinAt = element;
  if (box.xMax != kEmpty.xMax) *g_box.xMaxAt = element;
  if (box.yMin != kEmpty.yMin) *g_box.yMinAt = element;
  if (box.yMax != kEmpty.yMax) *g_box.yMaxAt = element;
  *xMin = UnitRounded(box.xMin);
  *yMin = UnitRounded(box.yMin);
  *xMax = UnitRounded(box.xMax);
  *yMax = UnitRounded(box.yMax);
}

// Widens `box` by a point of `element`, which is kept for each side it
// widens.
[[gnu::always_inline]] inline void WidenAt(BOX& box, const void** at, CURVE_POINT p, const void* element) {
  if (box.xMin > p.x) box.xMin = p.x, at[0] = element;
  if (box.xMax < p.x) box.xMax = p.x, at[1] = element;
  if (box.yMin > p.y) box.yMin = p.y, at[2] = element;
  if (box.yMax < p.y) box.yMax = p.y, at[3] = element;
}

using GetDestFn = const PATH_ELEMENT* (*)(const PATH_ELEMENT* e);
constexpr size_t kFindSubpathBoxSize = 496;
constexpr uint64_t kFindSubpathBoxBytes = 0xa99a89724b244a75;
// FindSubpathBBox's message for an element of no known kind, and its call
// of LogMsg: their displacements.
constexpr size_t kUnknownKindText = 0x153, kUnknownKindLog = 0x164;
GetDestFn g_getDest = nullptr;
LogMsgFn g_logUnknownKind = nullptr;
const char* g_unknownKindText = nullptr;

// FindSubpathBBox: the box of the contour that `e` starts (or, when `e` is
// not a move, of the one its destination starts), kept in the box's
// globals rounded to units; the element after the contour's closing one
// is given (none at the path's end). The box and the elements that reach
// its sides are kept here until the end; the points of a curve widen it as
// they do in FlattenCurve, and where one is flattened by the module, the
// globals hold them while it is.
const PATH_ELEMENT* SubpathBox(const PATH_ELEMENT* e) {
  if (!e) {
    *g_box.xMin = *g_box.xMax = *g_box.yMin = *g_box.yMax = 0;
    *g_box.xMinAt = *g_box.xMaxAt = *g_box.yMinAt = *g_box.yMaxAt = nullptr;
    return nullptr;
  }
  BOX box{kEmptyBox, -kEmptyBox, kEmptyBox, -kEmptyBox};
  const void* at[4] = {*g_box.xMinAt, *g_box.xMaxAt, *g_box.yMinAt, *g_box.yMaxAt};
  const void* last = *g_box.element;  // the element whose points were last given
  CURVE_POINT point{0, 0};
  const PATH_ELEMENT* after = nullptr;
  if (e->type != kMoveTo) e = g_getDest(e);
  for (; e; e = e->next) {
    const int16_t type = e->type;
    if (type == kMoveTo || type == kLineTo) {
      last = e;
      point = CURVE_POINT{e->x, e->y};
      WidenAt(box, at, point, e);
    } else if (type == kCurveTo) {
      last = e;
      CURVE_POINT c[4] = {point, {e->x1, e->y1}, {e->x2, e->y2}, {e->x3, e->y3}};
      if (!Moderate(c)) {
        *g_box.xMin = box.xMin, *g_box.xMax = box.xMax, *g_box.yMin = box.yMin, *g_box.yMax = box.yMax;
        *g_box.xMinAt = at[0], *g_box.xMaxAt = at[1], *g_box.yMinAt = at[2], *g_box.yMaxAt = at[3];
        *const_cast<const void**>(g_box.element) = e;
        FlattenIntoModuleBox(c);
        box = BOX{*g_box.xMin, *g_box.xMax, *g_box.yMin, *g_box.yMax};
        at[0] = *g_box.xMinAt, at[1] = *g_box.xMaxAt, at[2] = *g_box.yMinAt, at[3] = *g_box.yMaxAt;
      } else if (EndWidensAsAll(c, box)) {
        WidenAt(box, at, c[3], e);
      } else {
        const BOX was = box;
        WidenByCurve(c, kHalvings, box);
        if (box.xMin != was.xMin) at[0] = e;
        if (box.xMax != was.xMax) at[1] = e;
        if (box.yMin != was.yMin) at[2] = e;
        if (box.yMax != was.yMax) at[3] = e;
      }
      point = c[3];
    } else if (type == kClosePath) {
      after = e->next;
      break;
    } else {
      *g_box.xMin = box.xMin, *g_box.xMax = box.xMax, *g_box.yMin = box.yMin, *g_box.yMax = box.yMax;
      *g_box.xMinAt = at[0], *g_box.xMaxAt = at[1], *g_box.yMinAt = at[2], *g_box.yMaxAt = at[3];
      *const_cast<const void**>(g_box.element) = last;
      g_logUnknownKind(2, 1, g_unknownKindText);
    }
  }
  *g_box.xMin = UnitRounded(box.xMin), *g_box.xMax = UnitRounded(box.xMax);
  *g_box.yMin = UnitRounded(box.yMin), *g_box.yMax = UnitRounded(box.yMax);
  *g_box.xMinAt = at[0], *g_box.xMaxAt = at[1], *g_box.yMinAt = at[2], *g_box.yMaxAt = at[3];
  *const_cast<const void**>(g_box.element) = last;
  return after;
}

using CurveBoxFn = void (*)(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3,
                            int32_t y3, int32_t* xMin, int32_t* yMin, int32_t* xMax, int32_t* yMax);
const void* const kBoxEntryCode[kBoxEntries] = {reinterpret_cast<const void*>(&FlattenCurve),
                                                reinterpret_cast<const void*>(&CurveBox),
                                                reinterpret_cast<const void*>(&SubpathBox)};

// Points the entries at this program's functions (`own` false) or gives
// them their own first bytes again.
bool SetBoxEntries(bool own) { return SetEntries(g_boxCode, g_boxHeads, kBoxEntryCode, kBoxEntries, own); }

bool KnownFunction(const char* code, size_t size, uint64_t bytes) {
  return Fnv1a(reinterpret_cast<const unsigned char*>(code), size) == bytes;
}

void FindBoxesDirectly(void* handle) {
#if defined(__x86_64__)
  const char *fltn = nullptr, *fltnEnd = nullptr, *find = nullptr, *findEnd = nullptr;
  const char *subpath = nullptr, *subpathEnd = nullptr;
  if (!FunctionRange(handle, "FltnCurve", &fltn, &fltnEnd) || size_t(fltnEnd - fltn) != kFltnCurveSize ||
      !KnownFunction(fltn, kFltnCurveSize, kFltnCurveBytes) ||
      !FunctionRange(handle, "FindCurveBBox", &find, &findEnd) || size_t(findEnd - find) != kFindCurveBoxSize ||
      !KnownFunction(find, kFindCurveBoxSize, kFindCurveBoxBytes) ||
      !FunctionRange(handle, "FindSubpathBBox", &subpath, &subpathEnd) ||
      size_t(subpathEnd - subpath) != kFindSubpathBoxSize ||
      !KnownFunction(subpath, kFindSubpathBoxSize, kFindSubpathBoxBytes) || !Symbol(handle, "GetDest", &g_getDest))
    return;
  const auto* flattener = static_cast<const char*>(CodeTarget(fltn, kFlattenerJump));
  const auto* widen = static_cast<const char*>(CodeTarget(find, kWidenBoxLoad));
  if (!KnownFunction(flattener, kFlattenerSize, kFlattenerBytes) ||
      std::memcmp(CodeTarget(flattener, kSmallFlagsLoad), kSmallFlags, sizeof kSmallFlags) != 0 ||
      !KnownFunction(widen, kWidenBoxSize, kWidenBoxBytes))
    return;
  void* at[9];
  for (size_t k = 0; k < 9; ++k) at[k] = const_cast<void*>(CodeTarget(widen, kBoxGlobalAt[k]));
  g_box = BOX_GLOBALS{
      static_cast<int32_t*>(at[0]),     static_cast<int32_t*>(at[1]),     static_cast<int32_t*>(at[2]),
      static_cast<int32_t*>(at[3]),     static_cast<const void**>(at[4]), static_cast<const void**>(at[5]),
      static_cast<const void**>(at[6]), static_cast<const void**>(at[7]), static_cast<const void* const*>(at[8])};
  g_flattener = reinterpret_cast<FlattenFn>(const_cast<char*>(flattener));
  g_widenBox = widen;
  g_logUnknownKind = reinterpret_cast<LogMsgFn>(const_cast<void*>(CodeTarget(subpath, kUnknownKindLog)));
  g_unknownKindText = static_cast<const char*>(CodeTarget(subpath, kUnknownKindText));
  g_boxCode[0] = reinterpret_cast<unsigned char*>(const_cast<char*>(fltn));
  g_boxCode[1] = reinterpret_cast<unsigned char*>(const_cast<char*>(find));
  g_boxCode[2] = reinterpret_cast<unsigned char*>(const_cast<char*>(subpath));
  for (size_t k = 0; k < kBoxEntries; ++k) std::memcpy(g_boxHeads[k], g_boxCode[k], kJumpSize);
  g_directBoxes = SetBoxEntries(false);
#else
  (void)handle;
#endif
}

}  // namespace

bool AutohintLibraryFindsBoxesDirectly() { return LoadedWith(g_directBoxes); }

namespace {

// The hinter's box as it was, given back when this goes: the test entries
// below leave the module's globals as they found them, whichever way they
// return.
struct KEPT_BOX {
  int32_t* const sides[4] = {g_box.xMin, g_box.xMax, g_box.yMin, g_box.yMax};
  const void** const holders[4] = {g_box.xMinAt, g_box.xMaxAt, g_box.yMinAt, g_box.yMaxAt};
  const void** const element = const_cast<const void**>(g_box.element);
  int32_t sidesWere[4];
  const void* holdersWere[4];
  const void* const elementWas = *element;
  KEPT_BOX() {
    for (size_t k = 0; k < 4; ++k) {
      sidesWere[k] = *sides[k];
      holdersWere[k] = *holders[k];
    }
  }
  ~KEPT_BOX() {
    for (size_t k = 0; k < 4; ++k) {
      *sides[k] = sidesWere[k];
      *holders[k] = holdersWere[k];
    }
    *element = elementWas;
  }
  KEPT_BOX(const KEPT_BOX&) = delete;
  KEPT_BOX& operator=(const KEPT_BOX&) = delete;
};

}  // namespace

std::string AutohintLibrarySubpathBoxes(const std::vector<AUTOHINTELEMENT>& path, bool own) {
  LIBRARY& lib = Library();
  std::lock_guard<std::mutex> lock(lib.mutex);
  if (!lib.loaded || !g_directBoxes || !g_pathStart || path.empty()) return "";
  std::vector<PATH_ELEMENT> elements = LinkedPath(path);
  const KEPT_BOX kept;
  const auto& sides = kept.sides;
  const auto& holders = kept.holders;
  const auto element = kept.element;
  auto* const start = const_cast<PATH_ELEMENT**>(g_pathStart);
  PATH_ELEMENT* const startWas = *start;
  for (size_t k = 0; k < 4; ++k) *holders[k] = nullptr;
  *element = nullptr;
  *start = elements.data();
  if (own && !SetBoxEntries(true)) {
    *start = startWas;
    return "";
  }
  const auto subpathBox = reinterpret_cast<const PATH_ELEMENT* (*)(const PATH_ELEMENT*)>(g_boxCode[2]);
  auto index = [&](const void* e) {
    return e ? std::to_string(static_cast<const PATH_ELEMENT*>(e) - elements.data()) : std::string("-");
  };
  std::string text;
  for (size_t n = 0; n <= elements.size(); ++n) {
    text += index(subpathBox(n < elements.size() ? &elements[n] : nullptr));
    text += ':';
    for (size_t k = 0; k < 4; ++k) {
      text += ' ';
      text += std::to_string(*sides[k]);
      text += '@';
      text += index(*holders[k]);
    }
    text += " last ";
    text += index(*element);
    text += '\n';
  }
  if (own) SetBoxEntries(false);
  *start = startWas;
  return text;
}

namespace {
std::vector<CURVE_POINT>* g_flattenedPoints = nullptr;
void KeepPoint(CURVE_POINT p) { g_flattenedPoints->push_back(p); }
}  // namespace

std::string AutohintLibraryFlattened(const std::vector<AUTOHINTCURVE>& curves, bool box, bool own) {
  LIBRARY& lib = Library();
  std::lock_guard<std::mutex> lock(lib.mutex);
  if (!lib.loaded || !g_directBoxes) return "";
  const KEPT_BOX kept;
  const auto& sides = kept.sides;
  const auto& holders = kept.holders;
  const auto element = kept.element;
  for (size_t k = 0; k < 4; ++k) {
    *sides[k] = k % 2 == 0 ? 10000 * 256 : -10000 * 256;  // as the module's callers start a box
    *holders[k] = nullptr;
  }
  if (own && !SetBoxEntries(true)) return "";
  const auto flatten = reinterpret_cast<FlattenFn>(g_boxCode[0]);
  const auto curveBox = reinterpret_cast<CurveBoxFn>(g_boxCode[1]);
  std::vector<CURVE_POINT> points;
  g_flattenedPoints = &points;
  std::string text;
  for (size_t n = 0; n < curves.size(); ++n) {
    const AUTOHINTCURVE& a = curves[n];
    *element = &curves[n];
    FLATTENING f{};
    f.report = box ? reinterpret_cast<void (*)(CURVE_POINT)>(const_cast<void*>(g_widenBox)) : &KeepPoint;
    points.clear();
    flatten(CURVE_POINT{a.x0, a.y0}, CURVE_POINT{a.x1, a.y1}, CURVE_POINT{a.x2, a.y2}, CURVE_POINT{a.x3, a.y3}, &f);
    text.append(std::to_string(f.halvings)).append(" ").append(std::to_string(f.tolerance)).append(":");
    for (const CURVE_POINT& p : points)
      text.append(" ").append(std::to_string(p.x)).append(",").append(std::to_string(p.y));
    if (box) {
      for (size_t k = 0; k < 4; ++k) {
        const void* at = *holders[k];
        text.append(" ").append(std::to_string(*sides[k])).append("@");
        text.append(at ? std::to_string(static_cast<const AUTOHINTCURVE*>(at) - curves.data()) : std::string("-"));
      }
    }
    text += "\n";
  }
  // Then each curve's box alone, as FindCurveBBox gives it.
  for (size_t n = 0; box && n < curves.size(); ++n) {
    const AUTOHINTCURVE& a = curves[n];
    *element = &curves[n];
    for (size_t k = 0; k < 4; ++k) *holders[k] = nullptr;
    int32_t v[4] = {-1, -1, -1, -1};
    curveBox(a.x0, a.y0, a.x1, a.y1, a.x2, a.y2, a.x3, a.y3, &v[0], &v[1], &v[2], &v[3]);
    text += "box";
    for (size_t k = 0; k < 4; ++k) {
      const void* at = *holders[k];
      text += ' ';
      text += std::to_string(v[k]);
      text += ' ';
      text += std::to_string(*sides[k]);
      text += at ? "@" : "@-";
    }
    text += "\n";
  }
  g_flattenedPoints = nullptr;
  if (own) SetBoxEntries(false);
  return text;
}

namespace {

// The hinter asks, some 300 thousand times a font, whether the segments of
// a list can be hinted with the hints already taken (TestHintLst: -1 when
// each is in the list or has no hint, 0 when one conflicts with a hint of
// the list, else 1). It asks a helper of its own for each segment, and the
// helper walks the whole hint list first, only to see that it is not a
// loop. The entry of TestHintLst is pointed at TestHintList, which answers
// the same with that walk done once for the list; a list of 101 segments
// or more, a hint list of 101 hints or more (the module then reports a
// loop) and a ghost hint with no segment go to the module's own
// TestHintLst (its first instructions, copied, then the rest where it
// lies), which gives its answer and its messages. The helper only reads,
// so nothing is done twice. Only the build whose code is known is changed,
// only by the first loader.
struct SEGMENT_LIST {
  SEGMENT_LIST* next;
  SEGMENT_LINK* link;
};
static_assert(offsetof(HINT_VALUE, loc1) == 0x14 && offsetof(HINT_VALUE, loc2) == 0x18 &&
              offsetof(HINT_VALUE, flags) == 0x1c && offsetof(HINT_VALUE, seg1) == 0x20 &&
              offsetof(HINT_SEGMENT, loc) == 0x8 && offsetof(HINT_SEGMENT, value) == 0x18 &&
              offsetof(HINT_SEGMENT, type) == 0x28 && offsetof(SEGMENT_LIST, link) == 0x8);
constexpr int16_t kGhostBottom = 3;  // the kind of a ghost's segment whose hint stands on loc2
constexpr size_t kTestHintLstSize = 140;
constexpr uint64_t kTestHintLstBytes = 0x7207af5963756bd0;
constexpr size_t kTestHintLstHead = 21;  // its pushes and argument moves
constexpr size_t kTestHintCall = 0x41;   // its call of the helper
constexpr size_t kTestHintSize = 455;
constexpr uint64_t kTestHintBytes = 0xfe98933ce5b94605;
// The helper reads the band margin (gBandMargin) through the module's slot
// of its address: the 32 bits at kBandMarginSlot, from kBandMarginLoaded.
constexpr size_t kBandMarginSlot = 0xc2, kBandMarginLoaded = 0xc6;
constexpr size_t kLongList = 101;  // a list this long is taken for a loop
constexpr int kNotHere = 2;        // TestHint's answer where the module's own code answers
using TestHintListFn = int (*)(const SEGMENT_LIST* list, const HINT_VALUE* hints, int flag, int all);
TestHintListFn g_ownTestHintList = nullptr;
const int32_t* g_bandMargin = nullptr;
unsigned char* g_testHintListCode = nullptr;
unsigned char g_testHintListHead[kJumpSize] = {};
bool g_directHintLists = false;

int32_t Magnitude(int32_t d) { return d < 0 ? int32_t(0u - uint32_t(d)) : d; }
int32_t Added(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }

// The edge of a ghost hint that stands: loc2 for a ghost at a bottom.
[[gnu::always_inline]] inline int32_t GhostEdge(const HINT_VALUE* v) {
  return v->seg1->type == kGhostBottom ? v->loc2 : v->loc1;
}

// The module's test of one segment against a hint list that is known to be
// no loop: -1 when it has no hint or its hint is there, 0 when it
// conflicts, 1 when it may be added (`all`: against the whole list, else
// the first hint only); kNotHere for a ghost with no segment.
[[gnu::always_inline]] inline int TestHintOf(const HINT_SEGMENT* s, const HINT_VALUE* hints, bool flag, bool all) {
  if (!s || !s->value) return -1;
  const HINT_VALUE* const v = s->value;
  const int32_t b = v->loc1, t = v->loc2;
  int32_t low = b, high = t;
  if (v->flags & 1) {
    if (!v->seg1) return kNotHere;
    low = high = GhostEdge(v);
    // The same ghost is there when the list holds the edge nearer the
    // segment.
    const bool top = Magnitude(Wrapped(s->loc, t)) < Magnitude(Wrapped(s->loc, b));
    const int32_t edge = top ? t : b;
    for (const HINT_VALUE* h = hints; h; h = h->next) {
      if ((top ? h->loc2 : h->loc1) == edge) return -1;
      if (!all) break;
    }
  }
  const int32_t margin = *g_bandMargin;
  if (flag) {
    high = Added(high, margin);
    low = Wrapped(low, margin);
  } else {
    high = Wrapped(high, margin);
    low = Added(low, margin);
  }
  for (const HINT_VALUE* h = hints; h; h = h->next) {
    int32_t l1 = h->loc1, l2 = h->loc2;
    if (l1 == b && l2 == t) return -1;
    if (h->flags & 1) {
      if (!h->seg1) return kNotHere;
      l1 = l2 = GhostEdge(h);
    }
    if (flag ? l1 <= high && l2 >= low : l1 >= high && l2 <= low) return 0;
    if (!all) break;
  }
  return 1;
}

// Whether a hint list holds kLongList hints or more (the module takes it
// for a loop), stepped four at a time.
[[gnu::always_inline]] inline bool LongHintList(const HINT_VALUE* h) {
  static_assert((kLongList - 1) % 4 == 0);
  for (size_t k = 0; k < kLongList - 1; k += 4) {
    if (!h) return false;
    h = h->next;
    if (!h) return false;
    h = h->next;
    if (!h) return false;
    h = h->next;
    if (!h) return false;
    h = h->next;
  }
  return h != nullptr;
}

// TestHintList for a hint list that is no loop, with the flags known (`F`
// and `A` as `flag` and `all` test).
template <bool F, bool A>
[[gnu::always_inline]] inline int TestHintListIn(const SEGMENT_LIST* list, const HINT_VALUE* hints, int flag, int all) {
  int answer = -1;
  size_t n = 0;
  for (const SEGMENT_LIST* l = list; l; l = l->next) {
    if (++n == kLongList) return g_ownTestHintList(list, hints, flag, all);
    const int k = TestHintOf(l->link->segment, hints, F, A);
    if (k == 0) return 0;
    if (k == kNotHere) return g_ownTestHintList(list, hints, flag, all);
    if (k == 1) answer = 1;
  }
  return answer;
}

template <bool F, bool A>
__attribute__((noinline)) int TestHintListAs(const SEGMENT_LIST* list, const HINT_VALUE* hints, int flag, int all) {
  return TestHintListIn<F, A>(list, hints, flag, all);
}

int TestHintList(const SEGMENT_LIST* list, const HINT_VALUE* hints, int flag, int all) {
  if (LongHintList(hints)) return g_ownTestHintList(list, hints, flag, all);
  if (uint8_t(flag) != 0) {
    return uint8_t(all) != 0 ? TestHintListAs<true, true>(list, hints, flag, all)
                             : TestHintListAs<true, false>(list, hints, flag, all);
  }
  return uint8_t(all) != 0 ? TestHintListAs<false, true>(list, hints, flag, all)
                           : TestHintListAs<false, false>(list, hints, flag, all);
}

// Gives the module's function at `code` its own first bytes (`own`, kept
// in `head`) or points it at `to`.
bool SetEntry(unsigned char* code, const unsigned char (*head)[kJumpSize], const void* to, bool own) {
  return SetEntries(&code, head, &to, 1, own);
}

bool SetHintListEntry(bool own) {
  return SetEntry(g_testHintListCode, &g_testHintListHead, reinterpret_cast<const void*>(&TestHintList), own);
}

void TestHintListsDirectly(void* handle) {
#if defined(__x86_64__)
  const char *start = nullptr, *end = nullptr;
  if (!FunctionRange(handle, "TestHintLst", &start, &end) || size_t(end - start) != kTestHintLstSize ||
      Fnv1a(reinterpret_cast<const unsigned char*>(start), kTestHintLstSize) != kTestHintLstBytes)
    return;
  int32_t call = 0;
  std::memcpy(&call, start + kTestHintCall + 1, sizeof call);
  const char* const helper = start + kTestHintCall + 5 + call;
  if (Fnv1a(reinterpret_cast<const unsigned char*>(helper), kTestHintSize) != kTestHintBytes) return;
  int32_t slot = 0;
  std::memcpy(&slot, helper + kBandMarginSlot, sizeof slot);
  std::memcpy(&g_bandMargin, helper + kBandMarginLoaded + slot, sizeof g_bandMargin);
  if (!g_bandMargin) return;
  const size_t head = kTestHintLstHead;
  unsigned char* const own = CopiedHeads(&start, &head, 1);
  if (!own) return;
  g_ownTestHintList = reinterpret_cast<TestHintListFn>(own);
  g_directHintLists = RouteEntry(start, &g_testHintListCode, g_testHintListHead, SetHintListEntry);
#else
  (void)handle;
#endif
}

// Before it adds its extra hints, the hinter removes flares, a function of
// its own (no symbol: it lies kRemFlaresFrom past CompareValues' start)
// called for each direction: for each element with segments of that
// direction, the elements after it round its contour, up to one with
// segments of the other direction, have theirs compared with its own; of
// two near segments that the path between lies near, the weaker hint's is
// taken from its list (ReportRemFlare tells which). Most of its time is
// that walk and the end points it asks for. Its entry is pointed at
// RemoveFlares, which walks and compares as it does, with the end points
// found in place; the values are compared, the reports and the message of a
// badly formed list given, by the module's own functions. It is only
// changed where the end points are found directly, in the build whose code
// is known, by the first loader.
constexpr size_t kRemFlaresFrom = 0xe0;
constexpr size_t kRemFlaresSize = 1342;
constexpr uint64_t kRemFlaresBytes = 0x22d3ee909661cd09;
// The module's slots of the addresses of gPathStart and gFlareValueLimit,
// and its text of the message, as 32 bits from an instruction's end.
constexpr size_t kFlarePathSlot = 0x14, kFlarePathLoaded = 0x18;
constexpr size_t kFlareLimitSlot = 0x1ab, kFlareLimitLoaded = 0x1af;
constexpr size_t kBadListText = 0x3c0, kBadListLoaded = 0x3c4;
constexpr size_t kVerticalSegments = 0x20, kHorizontalSegments = 0x28;  // an element's lists
constexpr int32_t kStrongFlare = 0x3e7ff;                               // a hint valued above this stays
using RemoveFlaresFn = void (*)(int vertical);
using CompareValuesFn = bool (*)(const HINT_VALUE* a, const HINT_VALUE* b, int32_t factor, int32_t ghostShift);
using ReportFlareFn = void (*)(const PATH_ELEMENT* e, const PATH_ELEMENT* other, int vertical, int which);
CompareValuesFn g_compareValues = nullptr;
ReportFlareFn g_reportFlare = nullptr;
const int32_t* g_flareLimit = nullptr;
const char* g_badListText = nullptr;
unsigned char* g_removeFlaresCode = nullptr;
unsigned char g_removeFlaresHead[kJumpSize] = {};
bool g_directFlares = false;

[[gnu::always_inline]] inline SEGMENT_LIST* SegmentsOf(const PATH_ELEMENT* e, bool vertical) {
  SEGMENT_LIST* list = nullptr;
  std::memcpy(&list, reinterpret_cast<const char*>(e) + (vertical ? kVerticalSegments : kHorizontalSegments),
              sizeof list);
  return list;
}

void SetSegments(PATH_ELEMENT* e, bool vertical, SEGMENT_LIST* list) {
  std::memcpy(reinterpret_cast<char*>(e) + (vertical ? kVerticalSegments : kHorizontalSegments), &list, sizeof list);
}

// Takes `item` from the element's list, as the module does (its message
// when it is not there).
void TakeSegment(PATH_ELEMENT* e, bool vertical, const SEGMENT_LIST* item) {
  SEGMENT_LIST* before = nullptr;
  for (SEGMENT_LIST* l = SegmentsOf(e, vertical); l; before = l, l = l->next) {
    if (l != item) continue;
    if (before) {
      before->next = l->next;
    } else {
      SetSegments(e, vertical, l->next);
    }
    return;
  }
  g_logMsg(2, 1, g_badListText);
}

// The element after `e` round its contour.
[[gnu::always_inline]] inline PATH_ELEMENT* Onward(const PATH_ELEMENT* e) {
  return const_cast<PATH_ELEMENT*>(e->type == kClosePath ? StartOf(e) : e->next);
}

// Whether the path from `e` up to `n` ends within the flare limit of `loc`
// (in y for vertical segments, else in x).
[[gnu::always_inline]] inline bool InFlare(int32_t loc, const PATH_ELEMENT* e, const PATH_ELEMENT* n, bool vertical) {
  for (const PATH_ELEMENT* p = e; p != n; p = Onward(p)) {
    int32_t x = 0, y = 0;
    EndPointOf(p, &x, &y);
    if (Magnitude(Wrapped(vertical ? y : x, loc)) > *g_flareLimit) return false;
  }
  return true;
}

// A walk from an element round its contour, for one direction. `end`: how
// far the ends of the elements from its start have been read (`low` and
// `high` the least and greatest, in y for vertical segments, else in x),
// while each was found in place and lies within kPlainReach of 0, where
// no difference of two ends wraps (`plain`); else the path is measured as
// InFlare measures it. `closing`: the last closing element stepped past
// in this run and `start` where its contour starts, which stays so while
// flares are removed (only segment lists change).
struct FLARE_WALK {
  const PATH_ELEMENT* end;
  int32_t low, high;
  bool plain;
  const PATH_ELEMENT* closing;
  PATH_ELEMENT* start;
};
constexpr int32_t kPlainReach = 1 << 30;

[[gnu::always_inline]] inline bool WithinPlainReach(int32_t c) {
  return uint32_t(c) + uint32_t(kPlainReach - 1) < 2 * uint32_t(kPlainReach) - 1;
}

// Onward, with the start of the last closing element kept.
[[gnu::always_inline]] inline PATH_ELEMENT* OnwardOf(const PATH_ELEMENT* e, FLARE_WALK& w) {
  if (e->type != kClosePath) return e->next;
  if (e != w.closing) {
    w.closing = e;
    w.start = const_cast<PATH_ELEMENT*>(StartOf(e));
  }
  return w.start;
}

// Reads the ends of the walk up to `n`, which lies ahead on it; whether it
// stays plain.
template <bool V>
bool ReachesPlainly(FLARE_WALK& w, const PATH_ELEMENT* n) {
  while (w.end != n) {
    const PATH_ELEMENT* const p = w.end;
    const PATH_ELEMENT* at = p;
    const PATH_ELEMENT* next = p->next;
    if (uint16_t(p->type) == kClosePath) {
      next = at = OnwardOf(p, w);
      if (!at) return w.plain = false;
    }
    const uint16_t type = uint16_t(at->type);
    int32_t c = 0;
    if (type <= kLineTo) {
      c = V ? at->y : at->x;
    } else if (type == kCurveTo) {
      c = V ? at->y3 : at->x3;
    } else {
      return w.plain = false;
    }
    if (!WithinPlainReach(c)) return w.plain = false;
    w.low = std::min(w.low, c);
    w.high = std::max(w.high, c);
    w.end = next;
  }
  return true;
}

// InFlare(loc, e, n, V) for the walk `w` from `e`: where no end wraps
// against `loc`, the farthest ends tell.
template <bool V>
[[gnu::always_inline]] inline bool InFlareOf(int32_t loc, const PATH_ELEMENT* e, const PATH_ELEMENT* n, FLARE_WALK& w) {
  if (w.plain && ReachesPlainly<V>(w, n) && WithinPlainReach(loc)) {
    const int32_t limit = *g_flareLimit;
    return w.high - loc <= limit && loc - w.low <= limit;
  }
  return InFlare(loc, e, n, V);
}

// Whether a segment lies nearer its hint's second edge than its first.
[[gnu::always_inline]] inline bool NearSecond(const HINT_SEGMENT* s) {
  return Magnitude(Wrapped(s->value->loc2, s->loc)) <= Magnitude(Wrapped(s->value->loc1, s->loc));
}

// Compares the segments of `e` with those of `n`, after it, taking the
// weaker of each flare; whether the walk from `e` stops after `n` (a pair
// too far apart, or off the path between).
template <bool V>
[[gnu::always_inline]] inline bool RemoveFlaresAt(PATH_ELEMENT* e, PATH_ELEMENT* n, FLARE_WALK& w) {
  bool stop = false;
  SEGMENT_LIST* next1 = nullptr;
  for (SEGMENT_LIST* l1 = SegmentsOf(e, V); l1; l1 = next1) {
    next1 = l1->next;
    const HINT_SEGMENT* const s1 = l1->link->segment;
    SEGMENT_LIST* next2 = nullptr;
    for (SEGMENT_LIST* l2 = SegmentsOf(n, V); l2; l2 = next2) {
      next2 = l2->next;
      const HINT_SEGMENT* const s2 = l2->link->segment;
      if (!s1 || !s2) continue;
      const int32_t diff = Wrapped(s1->loc, s2->loc);
      if (Magnitude(diff) > *g_flareLimit || !InFlareOf<V>(s1->loc, e, n, w)) {
        stop = true;
        continue;
      }
      if (diff == 0 || NearSecond(s1) != NearSecond(s2)) continue;
      const HINT_VALUE* const v1 = s1->value;
      const HINT_VALUE* const v2 = s2->value;
      if (g_compareValues(v1, v2, 1000, 0)) {
        if (v2->spacing != 0 || v2->value > kStrongFlare) continue;
        TakeSegment(n, V, l2);
        g_reportFlare(n, e, V, 1);
      } else {
        if (v1->spacing != 0 || v1->value > kStrongFlare) continue;
        TakeSegment(e, V, l1);
        g_reportFlare(e, n, V, 2);
        break;
      }
    }
  }
  return stop;
}

template <bool V>
void RemoveFlaresOf() {
  FLARE_WALK w{};
  for (PATH_ELEMENT* e = *g_pathStart; e; e = e->next) {
    if (!SegmentsOf(e, V)) continue;
    w.end = e;
    w.low = INT32_MAX;
    w.high = INT32_MIN;
    w.plain = true;
    for (PATH_ELEMENT* n = OnwardOf(e, w); n != e;) {
      const bool stop = SegmentsOf(n, V) && RemoveFlaresAt<V>(e, n, w);
      if (SegmentsOf(n, !V)) break;
      n = OnwardOf(n, w);
      if (stop) break;
    }
  }
}

void RemoveFlares(int vertical) {
  if (uint8_t(vertical) != 0) {
    RemoveFlaresOf<true>();
  } else {
    RemoveFlaresOf<false>();
  }
}

bool SetFlaresEntry(bool own) {
  return SetEntry(g_removeFlaresCode, &g_removeFlaresHead, reinterpret_cast<const void*>(&RemoveFlares), own);
}

void RemoveFlaresDirectly(void* handle) {
#if defined(__x86_64__)
  if (!g_directEndPoints) return;
  const char *start = nullptr, *end = nullptr;
  if (!FunctionRange(handle, "CompareValues", &start, &end) || !Symbol(handle, "CompareValues", &g_compareValues) ||
      !Symbol(handle, "ReportRemFlare", &g_reportFlare) || !Symbol(handle, "LogMsg", &g_logMsg))
    return;
  const char* const code = start + kRemFlaresFrom;
  if (Fnv1a(reinterpret_cast<const unsigned char*>(code), kRemFlaresSize) != kRemFlaresBytes) return;
  auto at = [&](size_t slot, size_t loaded) {
    int32_t d = 0;
    std::memcpy(&d, code + slot, sizeof d);
    return code + loaded + d;
  };
  PATH_ELEMENT* const* pathStart = nullptr;
  std::memcpy(&pathStart, at(kFlarePathSlot, kFlarePathLoaded), sizeof pathStart);
  std::memcpy(&g_flareLimit, at(kFlareLimitSlot, kFlareLimitLoaded), sizeof g_flareLimit);
  g_badListText = at(kBadListText, kBadListLoaded);
  if (pathStart != g_pathStart || !g_flareLimit) return;
  g_directFlares = RouteEntry(code, &g_removeFlaresCode, g_removeFlaresHead, SetFlaresEntry);
#else
  (void)handle;
#endif
}

// Once a direction's segments are made, GenHPts and GenVPts have each of
// its two lists compacted (a function of the module's own, with no symbol:
// their callee after a lea of its helper): of two segments at one place
// that overlap, the longer stays, widened over both with the greater bonus,
// and the other is taken from the list; the helper it is given (one per
// direction) then walks all of the direction's links, turning those that
// named the one taken to the one that stays. That walk, once per join, is
// most of its time. Its entry is pointed at CompactSegmentList, which joins
// the same segments in the same order and turns the links afterwards in one
// walk (or whenever its record of joins is full): a segment taken from the
// list is never one that stays later, so a link seen once against the joins
// in their order ends where the walks after each join leave it. Another
// helper, or a list out of the four, goes to the module's own code, copied
// so. Only the build whose code is known is changed, only by the first
// loader.
constexpr KNOWN_FUNCTION kCompactFunctions[] = {{nullptr, 0x145, 0xf5fd9e978953a60a},  // the compaction
                                                {nullptr, 45, 0x4263f56e5c8634f2},     // its horizontal helper
                                                {nullptr, 45, 0x57efac467e9207da}};    // its vertical helper
enum : size_t { kCompactCode, kTurnHCode, kTurnVCode };
constexpr size_t kCompactHead = 17;                    // its whole first instructions, with no address
constexpr size_t kCompactListsSlot = 0x11;             // its load of gSegLists's address (a 7-byte mov)
constexpr size_t kGenHelperLea[2] = {0x2e0, 0x300};    // GenHPts' and GenVPts' lea of their helper
constexpr size_t kGenCompactCall[2] = {0x2ef, 0x30c};  // and their first call of the compaction
constexpr size_t kCompactRecord = 64;                  // joins kept before the links are turned
using TurnLinksFn = void (*)(HINT_SEGMENT* gone, HINT_SEGMENT* kept);
using CompactListFn = void (*)(int32_t index, TurnLinksFn turn);
CompactListFn g_ownCompact = nullptr;
TurnLinksFn g_turnLinks[2] = {};  // horizontal, vertical
SEGMENT_LINKS* const* g_compactLinks[2] = {};
HINT_SEGMENT** g_compactLists = nullptr;
unsigned char* g_compactCode = nullptr;
unsigned char g_compactHead[kJumpSize] = {};
bool g_directCompact = false;

// The joins made since the links were last turned, in their order, with
// the place in them of each segment taken, by its address: a slot holds the
// last of the joins whose segments share it, each join the one before it
// there. Between compactions every slot is empty: only those of the joins
// made are emptied again.
struct SEGMENT_JOINS {
  HINT_SEGMENT* gone[kCompactRecord];
  HINT_SEGMENT* kept[kCompactRecord];
  size_t count;
  uint8_t slot[256];                // a join's place + 1; 0 for none
  uint8_t sharing[kCompactRecord];  // the place + 1 of the join before it in its slot; 0 for none
};
SEGMENT_JOINS g_segmentJoins = {};

[[gnu::always_inline]] inline size_t JoinSlot(const HINT_SEGMENT* s) { return (uintptr_t(s) >> 4) & 255; }

void ClearJoins(SEGMENT_JOINS& joins) {
  for (size_t j = 0; j < joins.count; ++j) joins.slot[JoinSlot(joins.gone[j])] = 0;
  joins.count = 0;
}

// The place + 1 of the join that took `s`; 0 for none.
[[gnu::always_inline]] inline size_t JoinOf(const SEGMENT_JOINS& joins, const HINT_SEGMENT* s) {
  size_t k = joins.slot[JoinSlot(s)];
  while (k != 0 && joins.gone[k - 1] != s) k = joins.sharing[k - 1];
  return k;
}

// Each link that names a segment taken is turned to the one its joins end
// in (a segment kept by one join is taken only by a later one).
__attribute__((noinline)) void TurnJoinedLinks(SEGMENT_LINKS* links, SEGMENT_JOINS& joins) {
  for (SEGMENT_LINKS* l = links; l; l = l->next) {
    SEGMENT_LINK* const link = l->link;
    HINT_SEGMENT* const s = link->segment;
    if (!joins.slot[JoinSlot(s)]) continue;
    HINT_SEGMENT* t = s;
    for (size_t k; (k = JoinOf(joins, t)) != 0;) t = joins.kept[k - 1];
    if (t != s) link->segment = t;
  }
  ClearJoins(joins);
}

// `gone` widens `kept`, whose bonus becomes the greater.
[[gnu::always_inline]] inline void JoinInto(HINT_SEGMENT* gone, HINT_SEGMENT* kept, int32_t min, int32_t max,
                                            SEGMENT_JOINS& joins, SEGMENT_LINKS* links) {
  kept->min = min;
  kept->max = max;
  if (kept->bonus < gone->bonus) kept->bonus = gone->bonus;
  uint8_t& slot = joins.slot[JoinSlot(gone)];
  joins.gone[joins.count] = gone;
  joins.kept[joins.count] = kept;
  joins.sharing[joins.count] = slot;
  slot = uint8_t(++joins.count);
  if (joins.count == kCompactRecord) TurnJoinedLinks(links, joins);
}

// GenHPts and GenVPts compact their direction's two lists one call after
// the other, with nothing between but the second call's arguments, and the
// compaction reads no link: the links of the first call's joins are turned
// with the second's, in one walk (`leaveLinks` for the first). The joins
// left are those of the links `g_leftLinks`.
constexpr int32_t kCompactFirstIndex[2] = {2, 0};  // GenHPts' first list, GenVPts'
const void* g_compactFirstReturn[2] = {};          // where each one's first call returns
SEGMENT_LINKS* g_leftLinks = nullptr;

// Whether `gen`'s first call of the compaction `compact`, at `at`, is
// followed at once by its call for the other list with the same helper.
bool CompactedInPairs(const char* gen, size_t at, int32_t first, const char* compact) {
  const auto* next = reinterpret_cast<const unsigned char*>(gen + at + 5);
  static constexpr unsigned char kMoveHelper[] = {0x48, 0x89, 0xde, 0xbf};  // mov %rbx,%rsi; mov $imm,%edi
  int32_t second = 0;
  std::memcpy(&second, next + 4, sizeof second);
  return std::memcmp(next, kMoveHelper, sizeof kMoveHelper) == 0 && second == first + 1 && next[8] == 0xe8 &&
         RipTarget(gen, at + 5 + 8, 1, 5) == compact;
}

void TurnLeftLinks() {
  if (g_segmentJoins.count) TurnJoinedLinks(g_leftLinks, g_segmentJoins);
}

void CompactSegmentListFor(int32_t index, TurnLinksFn turn, bool leaveLinks);

void CompactSegmentList(int32_t index, TurnLinksFn turn) {
  const void* const back = __builtin_return_address(0);
  const bool first = (back == g_compactFirstReturn[0] && index == kCompactFirstIndex[0] && turn == g_turnLinks[0]) ||
                     (back == g_compactFirstReturn[1] && index == kCompactFirstIndex[1] && turn == g_turnLinks[1]);
  CompactSegmentListFor(index, turn, first);
}

void CompactSegmentListFor(int32_t index, TurnLinksFn turn, bool leaveLinks) {
  const size_t which = turn == g_turnLinks[0] ? 0 : turn == g_turnLinks[1] ? 1 : 2;
  SEGMENT_JOINS& joins = g_segmentJoins;
  if (which == 2 || uint32_t(index) > 3) {
    TurnLeftLinks();
    return g_ownCompact(index, turn);
  }
  SEGMENT_LINKS* const links = *g_compactLinks[which];
  if (links != g_leftLinks) TurnLeftLinks();
  g_leftLinks = links;
  HINT_SEGMENT** const head = &g_compactLists[index];
  HINT_SEGMENT* prev = nullptr;
  HINT_SEGMENT* s = *head;
  while (s) {
    HINT_SEGMENT* const after = s->next;
    if (!after) break;
    HINT_SEGMENT* before = s;
    HINT_SEGMENT* n = after;
    // The first segment after `s` at its place (or before it, where the
    // list is out of order) that overlaps it.
    while (n->loc <= s->loc && (s->max < n->min || s->min > n->max)) {
      before = n;
      if (!(n = n->next)) break;
    }
    if (!n || n->loc > s->loc) {
      prev = s;
      s = after;
      continue;
    }
    const int32_t min = s->min <= n->min ? s->min : n->min;
    const int32_t max = s->max >= n->max ? s->max : n->max;
    if (Extent(s->max, s->min) > Extent(n->max, n->min)) {
      JoinInto(n, s, min, max, joins, links);
      before->next = n->next;
    } else {
      JoinInto(s, n, min, max, joins, links);
      if (prev) {
        prev->next = after;
      } else {
        *head = after;
      }
      s = after;
    }
  }
  if (joins.count && !leaveLinks) TurnJoinedLinks(links, joins);
}

bool SetCompactEntry(bool own) {
  return SetEntry(g_compactCode, &g_compactHead, reinterpret_cast<const void*>(&CompactSegmentList), own);
}

void CompactSegmentsDirectly(void* handle) {
#if defined(__x86_64__)
  const char* gen[2] = {};
  const char* end = nullptr;
  if (!FunctionRange(handle, "GenHPts", &gen[0], &end) || !FunctionRange(handle, "GenVPts", &gen[1], &end)) return;
  const char* code[3] = {};
  for (size_t k = 0; k < 2; ++k) {
    const auto* lea = reinterpret_cast<const unsigned char*>(gen[k] + kGenHelperLea[k]);
    if (lea[0] != 0x48 || lea[1] != 0x8d || lea[2] != 0x1d ||
        static_cast<unsigned char>(gen[k][kGenCompactCall[k]]) != 0xe8)
      return;
    const char* const compact = RipTarget(gen[k], kGenCompactCall[k], 1, 5);
    if (k == 0) code[kCompactCode] = compact;
    if (compact != code[kCompactCode]) return;
    code[kTurnHCode + k] = RipTarget(gen[k], kGenHelperLea[k], 3, 7);
  }
  for (size_t k = 0; k < 3; ++k)
    if (!KnownFunction(code[k], kCompactFunctions[k].size, kCompactFunctions[k].bytes)) return;
  g_compactLists = *reinterpret_cast<HINT_SEGMENT** const*>(RipTarget(code[kCompactCode], kCompactListsSlot, 3, 7));
  if (!g_compactLists) return;
  for (size_t k = 0; k < 2; ++k) {
    g_turnLinks[k] = reinterpret_cast<TurnLinksFn>(const_cast<char*>(code[kTurnHCode + k]));
    g_compactLinks[k] = reinterpret_cast<SEGMENT_LINKS* const*>(RipTarget(code[kTurnHCode + k], 0, 3, 7));
  }
  const size_t head = kCompactHead;
  unsigned char* const own = CopiedHeads(&code[kCompactCode], &head, 1);
  if (!own) return;
  g_ownCompact = reinterpret_cast<CompactListFn>(own);
  for (size_t k = 0; k < 2; ++k)
    if (CompactedInPairs(gen[k], kGenCompactCall[k], kCompactFirstIndex[k], code[kCompactCode]))
      g_compactFirstReturn[k] = gen[k] + kGenCompactCall[k] + 5;
  g_directCompact = RouteEntry(code[kCompactCode], &g_compactCode, g_compactHead, SetCompactEntry);
#else
  (void)handle;
#endif
}

std::string* g_turnedText = nullptr;
const HINT_SEGMENT* g_turnedFrom = nullptr;

// A helper of the test's own: names the joins it is told of.
void NameTurn(HINT_SEGMENT* gone, HINT_SEGMENT* kept) {
  *g_turnedText += " " + std::to_string(gone - g_turnedFrom) + ">" + std::to_string(kept - g_turnedFrom);
}

}  // namespace

bool AutohintLibraryCompactsSegmentsDirectly() { return LoadedWith(g_directCompact); }

bool AutohintLibraryCompactsSegmentPairsDirectly() {
  return LoadedWith(g_directCompact && g_compactFirstReturn[0] && g_compactFirstReturn[1]);
}

std::string AutohintLibraryCompactedSegments(const std::vector<AUTOHINTLISTEDSEGMENT>& segments,
                                             const std::vector<int>& links, int32_t index, bool own, bool named) {
  LIBRARY& lib = Library();
  std::lock_guard<std::mutex> lock(lib.mutex);
  if (!lib.loaded || !g_directCompact || index < 0 || index > 3) return "";
  std::vector<HINT_SEGMENT> made(segments.size());
  HINT_SEGMENT* const from = made.data();
  HINT_SEGMENT** tail = &g_compactLists[index];
  HINT_SEGMENT* const listWas = *tail;
  for (size_t k = 0; k < segments.size(); ++k) {
    const AUTOHINTLISTEDSEGMENT& s = segments[k];
    made[k] = HINT_SEGMENT{nullptr, s.loc, s.max, s.min, s.bonus, nullptr, nullptr, 0};
    if (!s.listed) continue;
    *tail = &made[k];
    tail = &made[k].next;
  }
  *tail = nullptr;
  std::vector<SEGMENT_LINK> link(links.size());
  std::vector<SEGMENT_LINKS> nodes(links.size());
  for (size_t k = 0; k < links.size(); ++k) {
    link[k].segment = &made[size_t(links[k])];
    nodes[k] = SEGMENT_LINKS{k + 1 < links.size() ? &nodes[k + 1] : nullptr, &link[k]};
  }
  const size_t which = index >= 2 ? 0 : 1;
  auto* const all = const_cast<SEGMENT_LINKS**>(g_compactLinks[which]);
  SEGMENT_LINKS* const allWas = *all;
  *all = nodes.empty() ? nullptr : nodes.data();
  std::string text = "turned";
  g_turnedText = &text;
  g_turnedFrom = from;
  const bool entries = !own || SetCompactEntry(true);
  if (entries) reinterpret_cast<CompactListFn>(g_compactCode)(index, named ? &NameTurn : g_turnLinks[which]);
  if (own) SetCompactEntry(false);
  text += "\nlist";
  for (const HINT_SEGMENT* s = g_compactLists[index]; s; s = s->next) text += " " + std::to_string(s - from);
  text += "\nsegments";
  for (size_t k = 0; k < segments.size(); ++k)
    text += " " + std::to_string(made[k].min) + ":" + std::to_string(made[k].max) + "/" + std::to_string(made[k].bonus);
  text += "\nlinks";
  for (const SEGMENT_LINK& l : link) text += " " + std::to_string(l.segment - from);
  *all = allWas;
  g_compactLists[index] = listWas;
  return entries ? text : "";
}

std::string AutohintLibraryCompactedSegmentPair(const std::vector<AUTOHINTLISTEDSEGMENT>& first,
                                                const std::vector<AUTOHINTLISTEDSEGMENT>& second,
                                                const std::vector<int>& links, bool horizontal, bool own) {
  LIBRARY& lib = Library();
  std::lock_guard<std::mutex> lock(lib.mutex);
  if (!lib.loaded || !g_directCompact) return "";
  const size_t which = horizontal ? 0 : 1;
  const int32_t index[2] = {kCompactFirstIndex[which], kCompactFirstIndex[which] + 1};
  std::vector<HINT_SEGMENT> made(first.size() + second.size());
  HINT_SEGMENT* const from = made.data();
  HINT_SEGMENT* listsWere[2] = {};
  for (size_t list = 0, k = 0; list < 2; ++list) {
    HINT_SEGMENT** tail = &g_compactLists[index[list]];
    listsWere[list] = *tail;
    for (const AUTOHINTLISTEDSEGMENT& s : list == 0 ? first : second) {
      made[k] = HINT_SEGMENT{nullptr, s.loc, s.max, s.min, s.bonus, nullptr, nullptr, 0};
      if (s.listed) {
        *tail = &made[k];
        tail = &made[k].next;
      }
      ++k;
    }
    *tail = nullptr;
  }
  std::vector<SEGMENT_LINK> link(links.size());
  std::vector<SEGMENT_LINKS> nodes(links.size());
  for (size_t k = 0; k < links.size(); ++k) {
    link[k].segment = &made[size_t(links[k])];
    nodes[k] = SEGMENT_LINKS{k + 1 < links.size() ? &nodes[k + 1] : nullptr, &link[k]};
  }
  auto* const all = const_cast<SEGMENT_LINKS**>(g_compactLinks[which]);
  SEGMENT_LINKS* const allWas = *all;
  *all = nodes.empty() ? nullptr : nodes.data();
  const bool entries = !own || SetCompactEntry(true);
  for (size_t list = 0; entries && list < 2; ++list) {
    if (own) {
      reinterpret_cast<CompactListFn>(g_compactCode)(index[list], g_turnLinks[which]);
    } else {
      CompactSegmentListFor(index[list], g_turnLinks[which], list == 0);
    }
  }
  // What the first leaves is seen only by the second.
  std::string text = "links";
  for (const SEGMENT_LINK& l : link) {
    text += ' ';
    text += std::to_string(l.segment - from);
  }
  if (own) SetCompactEntry(false);
  for (size_t list = 0; list < 2; ++list) {
    text += "\nlist";
    for (const HINT_SEGMENT* s = g_compactLists[index[list]]; s; s = s->next) {
      text += ' ';
      text += std::to_string(s - from);
    }
    g_compactLists[index[list]] = listsWere[list];
  }
  text += "\nsegments";
  for (const HINT_SEGMENT& s : made)
    text += " " + std::to_string(s.min) + ":" + std::to_string(s.max) + "/" + std::to_string(s.bonus);
  *all = allWas;
  return entries ? text : "";
}

namespace {

// The hinter weighs every pair of its segments of a direction as a stem
// (EvalV: each left segment against each right one; EvalH: each top
// against each bottom, then each segment in a blue zone against a ghost):
// the pair's distance, made more where they overlap only in part or not at
// all, and their lengths give a value (the module's helper at the first
// call of EvalV, with two conversions and a call each); a pair near a stem
// width is reported (ReportStemNearMiss); a pair worth keeping is put in
// the value list (gValList) in order, from the arena (Alloc), and reported
// (ReportAddVVal; for EvalH, its helper at the second call, which also
// drops a ghost's pair a better one of its segments has). That is some
// 380 K pairs a font of DejaVu's size, each through two or three calls.
// The two entries are pointed at EvaluateVerticalPairs and
// EvaluateHorizontalPairs, which take the same steps in the same integer
// and float operations with the helpers in place; the arena, the bounding
// boxes (CheckBBoxes), the reports and the combining of the list that ends
// each (the tail call) stay the module's own functions. A distance that
// could be zero (gMinDist not above zero, where the module divides by it)
// goes to the module's own function, copied so, as GetEndPoint is. Only the
// build whose code is known is changed, only by the first loader.
struct PAIR_VALUE {
  PAIR_VALUE* next;
  int32_t value, spacing, initial, loc1, loc2;
  uint8_t flags;  // bit 0: a ghost's
  HINT_SEGMENT* seg1;
  HINT_SEGMENT* seg2;
};
static_assert(offsetof(PAIR_VALUE, value) == 0x8 && offsetof(PAIR_VALUE, spacing) == 0xc &&
              offsetof(PAIR_VALUE, loc1) == 0x14 && offsetof(PAIR_VALUE, loc2) == 0x18 &&
              offsetof(PAIR_VALUE, flags) == 0x1c && offsetof(PAIR_VALUE, seg1) == 0x20 &&
              offsetof(PAIR_VALUE, seg2) == 0x28 && offsetof(HINT_SEGMENT, max) == 0xc &&
              offsetof(HINT_SEGMENT, min) == 0x10);
constexpr int32_t kPairValueRoom = 0x38, kGhostSegmentRoom = 0x30;  // as the module takes them
constexpr int16_t kPairLine = 1, kPairCurve = 2, kPairGhost = 3;    // segments' kinds
constexpr KNOWN_FUNCTION kPairFunctions[] = {
    {"EvalV", 1301, 0x3faf94dc6bd17fa4},     {"EvalH", 1707, 0xcafa1477f4545122},
    {nullptr, 553, 0x17355432303fd240},      {nullptr, 635, 0x1f8147da9931567e},
    {"InBlueBand", 86, 0x3edd16e32c2bcc7a},  {"acpflttofix", 50, 0x59d0160758b26022},
    {"acfixtopflt", 21, 0x3763a64c54f27069}, {"Alloc", 77, 0xbf29b38372496daf}};
enum : size_t { kEvalV, kEvalH, kPairWeigh, kPairInsert, kPairBand, kPairToFix, kPairToFloat, kPairAlloc, kPairCount };
constexpr size_t kPairHead = 14;                    // each one's pushes and its frame
constexpr size_t kPairWeighCall = 0x18e;            // EvalV's call of the weighing
constexpr size_t kPairInsertCall = 0x366;           // EvalH's call of its insertion
constexpr size_t kPairCombine[2] = {0x36e, 0x556};  // each one's tail jump
constexpr size_t kPairNearMiss = 0x4c6;             // EvalV's call of ReportStemNearMiss
constexpr size_t kPairAddV = 0x32e;                 // EvalV's call of ReportAddVVal
constexpr size_t kPairAddH = 0x113;                 // and the insertion's tail jump to ReportAddHVal
constexpr size_t kPairBoxes = 0x454;                // EvalV's call of CheckBBoxes
// A constant the evaluations load, by its instruction, and its value.
struct PAIR_CONSTANT {
  size_t function, at, disp, length;
  double value;
  bool wide;
};
constexpr PAIR_CONSTANT kPairConstants[] = {
    {kPairWeigh, 0x88, 4, 8, 1000.0, false},    {kPairWeigh, 0x1b8, 4, 8, 0.5, false},
    {kEvalV, 0x110, 4, 8, 1.0, false},          {kEvalV, 0x11c, 4, 8, double(0.4f), false},
    {kEvalV, 0x47c, 4, 8, 10240.0, true},       {kEvalH, 0x186, 4, 8, 1.0, false},
    {kEvalH, 0x192, 4, 8, double(0.4f), false}, {kEvalH, 0x61c, 4, 8, 10240.0, true},
    {kPairToFix, 0x4, 3, 7, 8388608.0, false},  {kPairToFix, 0x12, 4, 8, -8388608.0, false},
    {kPairToFix, 0x1f, 4, 8, 256.0, false},     {kPairToFloat, 0x8, 4, 8, 0.00390625, false}};
struct PAIR_SLOT {  // a global the evaluations read, by the 7-byte load of its address
  size_t function, at;
};
enum : size_t {
  kSlotValues,
  kSlotLists,
  kSlotMinDist,
  kSlotNumV,
  kSlotV,
  kSlotPruneValue,
  kSlotPruneD,
  kSlotNumH,
  kSlotH,
  kSlotLenBot,
  kSlotBot,
  kSlotLenTop,
  kSlotTop,
  kSlotGhostWidth,
  kSlotGhostLength,
  kSlotFuzz,
  kSlotMaxVal,
  kSlotMinVal,
  kSlotHBig,
  kSlotVBig,
  kSlotHBigR,
  kSlotVBigR,
  kSlotCount
};
constexpr PAIR_SLOT kPairSlots[kSlotCount] = {
    {kEvalV, 0x1c},      {kEvalV, 0x2a},     {kEvalV, 0x83},      {kEvalV, 0x8a},     {kEvalV, 0x15d},
    {kEvalV, 0x252},     {kEvalV, 0x41c},    {kEvalH, 0x1ae},     {kEvalH, 0x1c6},    {kEvalH, 0x35},
    {kEvalH, 0xb7},      {kEvalH, 0xe7},     {kEvalH, 0xda},      {kEvalH, 0x3f7},    {kEvalH, 0x414},
    {kPairBand, 0x9},    {kPairWeigh, 0xb6}, {kPairWeigh, 0x17d}, {kPairWeigh, 0xa6}, {kPairWeigh, 0xf8},
    {kPairWeigh, 0x1ad}, {kPairWeigh, 0x111}};
using PairEvalFn = void (*)();
using PairAllocFn = void* (*)(int32_t size);
using PairReportFn = void (*)(PAIR_VALUE* v);
using NearMissFn = void (*)(int vertical, int32_t width, int32_t nearest, int32_t from, int32_t to, int curve);
using PairBoxesFn = int (*)(const PATH_ELEMENT* a, const PATH_ELEMENT* b);
struct PAIR_GLOBALS {
  PAIR_VALUE** values;
  HINT_SEGMENT** lists;
  const int32_t *minDist, *numV, *v, *pruneValue, *pruneD, *numH, *h, *lenBot, *bot, *lenTop, *top, *ghostWidth,
      *ghostLength, *fuzz;
  const float *maxVal, *minVal;
  const int32_t *hBig, *vBig;
  const float *hBigR, *vBigR;
  PairAllocFn alloc;
  PairReportFn addV, addH;
  NearMissFn nearMiss;
  PairBoxesFn boxes;
  PairEvalFn combine, ownV, ownH;
  char** arenaFree;
  char** arenaLast;
};
PAIR_GLOBALS g_pairs = {};
// The value last put in the list by this program's evaluation under way:
// the list is in order and nothing else changes it until the evaluation
// ends, so a value after it in that order is put after it.
PAIR_VALUE* g_lastPairValue = nullptr;
unsigned char* g_pairCode[2] = {};
unsigned char g_pairHeads[2][kJumpSize] = {};
bool g_directPairs = false;

[[gnu::always_inline]] inline int32_t Negated(int32_t v) { return int32_t(0u - uint32_t(v)); }

// cvttss2si and cvttsd2si: the value truncated, or INT32_MIN where it does
// not fit (or is not a number).
[[gnu::always_inline]] inline int32_t TruncatedOf(float v) {
  return v >= -2147483648.0f && v < 2147483648.0f ? int32_t(v) : INT32_MIN;
}
[[gnu::always_inline]] inline int32_t TruncatedOf(double v) {
  return v > -2147483649.0 && v < 2147483648.0 ? int32_t(v) : INT32_MIN;
}

// The module's rounding of a halved sum to an even value: one less first
// where it is negative.
[[gnu::always_inline]] inline int32_t EvenOf(int32_t x) {
  if (x < 0) {
    x = Wrapped(x, 1);
    x = Added(x, int32_t(uint32_t(x) >> 31));
  }
  return int32_t(uint32_t(x) & ~1u);
}

// A length squared in floating point: in integers where it fits.
[[gnu::always_inline]] inline float SquaredOf(int32_t v) {
  if (uint32_t(v) + 0x7fffu > 0xfffeu) {
    const float f = float(v);
    return f * f;
  }
  return float(int32_t(uint32_t(v) * uint32_t(v)));
}

// acpflttofix: a float to 24.8 fixed point, held to its range.
[[gnu::always_inline]] inline int32_t FixedOf(float v) {
  if (v >= 8388608.0f) return INT32_MAX;
  if (-8388608.0f >= v) return INT32_MIN;
  return TruncatedOf(v * 256.0f);
}

// How a pair `dist` apart is weighed for its distance: `far` where it is
// beyond the far distance, with its factor `s` (at most a half: it weighs
// nothing).
struct PAIR_FAR {
  bool far;
  float s;
};
[[gnu::always_inline]] inline PAIR_FAR FarOf(const PAIR_GLOBALS& g, int32_t dist, bool horizontal) {
  if (dist <= *(horizontal ? g.hBig : g.vBig)) return {false, 0.0f};
  return {true, *(horizontal ? g.hBigR : g.vBigR) / Units(dist)};
}

// Whether a pair weighs nothing for its distance alone (then nothing else
// of it is looked at): a far one with a factor of at most a half, held at
// no more than the hinter's greatest value.
[[gnu::always_inline]] inline bool WeighsNothing(const PAIR_GLOBALS& g, PAIR_FAR f) {
  return f.far && 0.5f >= f.s && !(0.0f > *g.maxVal);
}

// The weighing of a pair: its two lengths, its distance as weighed `d`
// (a far pair weighs less).
[[gnu::always_inline]] inline int32_t PairWeight(const PAIR_GLOBALS& g, int32_t len1, int32_t len2, int32_t d,
                                                 PAIR_FAR f) {
  constexpr int32_t kLeast = 0x200;
  const float r1 = SquaredOf(len1 < kLeast ? kLeast : len1);
  const float r2 = SquaredOf(len2 < kLeast ? kLeast : len2);
  const float q = SquaredOf(d < kLeast ? kLeast : d);
  float v = r1 * 1000.0f * r2 / (q * q);
  if (f.far) {
    float s = f.s;
    if (0.5f >= s) {
      v = 0.0f;
    } else {
      s = s * s;
      s = s * s;
      s = s * s;
      v = s * v;
    }
  }
  if (v > *g.maxVal) {
    v = *g.maxVal;
  } else if (v > 0.0f && *g.minVal > v) {
    v = *g.minVal;
  }
  return FixedOf(v);
}

// A pair's distance made more where the two overlap only in part.
[[gnu::always_inline]] inline int32_t OverlapDistance(int32_t dist, int32_t overlap, int32_t shorter) {
  if (overlap == shorter) return dist;
  const float part = float(overlap) / float(shorter);
  return TruncatedOf(((1.0f - part) * 0.4f + 1.0f) * float(dist));
}

// And where they do not overlap, by the gap between them.
[[gnu::always_inline]] inline int32_t GapDistance(int32_t dist, int32_t gap) {
  int32_t squared = 0;
  if (gap > 0x7eff) {
    const double g = double(gap);
    squared = TruncatedOf(g * g / 10240.0);
  } else {
    squared = int32_t(uint32_t(gap) * uint32_t(gap)) / 10240;
  }
  int32_t d = EvenOf(Added(int32_t(uint32_t(dist) * 7u) / 5, squared));
  if (dist < gap) d = int32_t(uint32_t(d) * uint32_t(gap / dist));
  return d;
}

// The distance of the pair `a` (left or top) and `b` as weighed.
[[gnu::always_inline]] inline int32_t PairDistance(const HINT_SEGMENT* a, const HINT_SEGMENT* b, int32_t dist) {
  if (a->max < b->min || a->min > b->max)
    return GapDistance(dist, std::min(Magnitude(Wrapped(a->max, b->min)), Magnitude(Wrapped(a->min, b->max))));
  const int32_t overlap = Wrapped(std::min(a->max, b->max), std::max(a->min, b->min));
  return OverlapDistance(dist, overlap, std::min(Wrapped(a->max, a->min), Wrapped(b->max, b->min)));
}

// Whether `loc`, turned round, is in one of the `n` bands' fuzzed ranges.
[[gnu::always_inline]] inline bool InBand(const PAIR_GLOBALS& g, int32_t loc, int32_t n, const int32_t* bands) {
  if (n <= 0) return false;
  const int32_t fuzz = *g.fuzz, at = Negated(loc);
  int32_t k = 0;
  do {
    if (Wrapped(bands[k], fuzz) <= at && Added(bands[k + 1], fuzz) >= at) return true;
    k += 2;
  } while (n > k);
  return false;
}

// The nearest of the `n` widths to `dist` within 2 units, unless it is one
// of them (EvalH looks for it before the nearness, EvalV after).
template <bool kExactFirst>
[[gnu::always_inline]] inline bool NearWidth(const int32_t* widths, int32_t n, int32_t dist, int32_t* nearest) {
  int32_t best = 0, least = 0x3e800;
  for (int32_t k = 0; k < n; ++k) {
    const int32_t w = widths[k];
    const int32_t off = Magnitude(Wrapped(w, dist));
    if (kExactFirst && dist == w) return false;
    if (least <= off) continue;
    if (!kExactFirst && dist == w) return false;
    best = w;
    least = off;
  }
  *nearest = best;
  return least <= 0x200;
}

[[gnu::always_inline]] inline int32_t SpacingOf(int32_t spacing, const int32_t* widths, int32_t n, int32_t dist) {
  for (int32_t k = 0; k < n; ++k) {
    if (widths[k] == dist) return Added(spacing, 0x100);
  }
  return spacing;
}

[[gnu::always_inline]] inline bool CurvedPair(const HINT_SEGMENT* a, const HINT_SEGMENT* b) {
  return a->type == kPairCurve || b->type == kPairCurve;
}

PAIR_VALUE* NewPairValue(int32_t loc1, int32_t loc2, int32_t value, int32_t spacing, HINT_SEGMENT* a, HINT_SEGMENT* b) {
  auto* const v = static_cast<PAIR_VALUE*>(g_pairs.alloc(kPairValueRoom));
  v->value = value;
  v->spacing = spacing;
  v->initial = value;
  v->loc1 = loc1;
  v->loc2 = loc2;
  v->seg1 = a;
  v->seg2 = b;
  return v;
}

// Puts `v` after `prev` (or first) and before `p`, and reports it.
[[gnu::always_inline]] inline void LinkPairValue(PAIR_VALUE* v, PAIR_VALUE* prev, PAIR_VALUE* p, PairReportFn report) {
  if (prev) {
    prev->next = v;
  } else {
    *g_pairs.values = v;
  }
  v->next = p;
  g_lastPairValue = v;
  report(v);
}

__attribute__((noinline)) void AddVerticalValue(int32_t lloc, int32_t rloc, int32_t value, int32_t spacing,
                                                HINT_SEGMENT* l, HINT_SEGMENT* r) {
  PAIR_VALUE* const v = NewPairValue(lloc, rloc, value, spacing, l, r);
  v->flags &= 0xfe;
  // In the order of the left edges, then of the right ones.
  PAIR_VALUE *prev = nullptr, *p = *g_pairs.values;
  if (PAIR_VALUE* const last = g_lastPairValue;
      last && (last->loc1 < lloc || (last->loc1 == lloc && last->loc2 < rloc)))
    prev = last, p = last->next;
  while (p && lloc > p->loc1) prev = p, p = p->next;
  while (p && lloc == p->loc1 && rloc > p->loc2) prev = p, p = p->next;
  LinkPairValue(v, prev, p, g_pairs.addV);
}

// EvalH's insertion: a pair with a ghost (or a weak one whose boxes do not
// overlap) is not always taken; in the order of the bottom edges, then of
// the top ones.
__attribute__((noinline)) void AddHorizontalValue(int32_t lft, int32_t rght, int32_t value, int32_t spacing,
                                                  HINT_SEGMENT* a, HINT_SEGMENT* b) {
  const PAIR_GLOBALS& g = g_pairs;
  const int16_t at = a->type, bt = b->type;
  if (at == kPairLine && bt == kPairLine) return;
  const bool ghost = at == kPairGhost || bt == kPairGhost;
  if (!ghost && !(*g.pruneD < value) && spacing <= 0) {
    if (at == kPairLine || bt == kPairLine) return;
    if (!g.boxes(a->element, b->element)) return;
  }
  PAIR_VALUE *prev = nullptr, *p = *g.values;
  if (PAIR_VALUE* const last = g_lastPairValue; last && (last->loc2 < rght || (last->loc2 == rght && last->loc1 < lft)))
    prev = last, p = last->next;
  while (p && rght > p->loc2) prev = p, p = p->next;
  while (p && rght == p->loc2 && lft > p->loc1) prev = p, p = p->next;
  if (p && ghost && rght == p->loc2) {
    // A ghost's pair is dropped where one of its segments has a better one.
    for (const PAIR_VALUE* q = p; q && rght == q->loc2 && lft == q->loc1; q = q->next) {
      if (q->flags & 1) continue;
      if ((a == q->seg1 || b == q->seg2) && value < q->value) return;
    }
  }
  PAIR_VALUE* const v = NewPairValue(lft, rght, value, spacing, a, b);
  v->flags = uint8_t((v->flags & 0xfe) | (ghost ? 1 : 0));
  LinkPairValue(v, prev, p, g.addH);
}

__attribute__((noinline)) void VerticalNearMiss(const HINT_SEGMENT* l, const HINT_SEGMENT* r, int32_t n) {
  const PAIR_GLOBALS& g = g_pairs;
  const int32_t lloc = l->loc, rloc = r->loc;
  if (*g.minDist > Magnitude(Wrapped(lloc, rloc))) return;
  if (l->max < r->min || l->min > r->max) return;
  const int32_t dist = Magnitude(Wrapped(rloc, lloc));
  int32_t nearest = 0;
  if (n > 0 && NearWidth<false>(g.v, n, dist, &nearest)) g.nearMiss(1, dist, nearest, lloc, rloc, CurvedPair(l, r));
}

__attribute__((noinline)) void HorizontalNearMiss(const HINT_SEGMENT* a, const HINT_SEGMENT* b, int32_t n) {
  const PAIR_GLOBALS& g = g_pairs;
  const int32_t aloc = a->loc, bloc = b->loc;
  const int32_t diff = Wrapped(aloc, bloc), dist = Magnitude(diff), minDist = *g.minDist;
  if (dist < minDist) return;
  if (a->max < b->min || a->min > b->max) return;
  const int32_t overlap = Wrapped(std::min(b->max, a->max), std::max(b->min, a->min));
  const int32_t d = OverlapDistance(dist, overlap, std::min(Wrapped(a->max, a->min), Wrapped(b->max, b->min)));
  if (Added(minDist, minDist) > d) return;
  if (uint32_t(diff) + 21u <= 1u) return;  // a ghost's width
  int32_t nearest = 0;
  if (n > 0 && NearWidth<true>(g.h, n, dist, &nearest))
    g.nearMiss(0, dist, nearest, Negated(aloc), Negated(bloc), CurvedPair(a, b));
}

// The run of a list in order of place that holds every segment a segment
// there can make a pair with that is weighed or reported: where no near
// misses are reported (no stem widths), a pair is neither under the least
// distance nor at or past the first distance that weighs nothing (FarOf's
// factor only falls as the distance grows).
constexpr int64_t kNoPairRun = int64_t(1) << 40;  // no distance weighs nothing
constexpr int32_t kPairRunPlaces = 1 << 29;       // places whose differences do not wrap
struct PAIR_RUN_LIMIT {
  int32_t big;
  float r, maxVal;
  int64_t from;  // the least distance that weighs nothing
  bool known;
};
PAIR_RUN_LIMIT g_pairRunLimits[2] = {};  // vertical, horizontal

[[gnu::always_inline]] inline bool PairRunPlace(int64_t loc) { return loc >= -kPairRunPlaces && loc <= kPairRunPlaces; }

int64_t NothingWeighedFrom(const PAIR_GLOBALS& g, bool horizontal) {
  PAIR_RUN_LIMIT& c = g_pairRunLimits[horizontal];
  const int32_t big = *(horizontal ? g.hBig : g.vBig);
  const float r = *(horizontal ? g.hBigR : g.vBigR), maxVal = *g.maxVal;
  if (c.known && c.big == big && std::memcmp(&c.r, &r, sizeof r) == 0 &&
      std::memcmp(&c.maxVal, &maxVal, sizeof maxVal) == 0)
    return c.from;
  auto nothing = [&](int32_t dist) { return WeighsNothing(g, FarOf(g, dist, horizontal)); };
  int64_t from = kNoPairRun;
  if (nothing(INT32_MAX)) {
    int32_t lo = 1, hi = INT32_MAX;
    while (lo < hi) {
      const int32_t mid = lo + (hi - lo) / 2;
      if (nothing(mid)) {
        hi = mid;
      } else {
        lo = mid + 1;
      }
    }
    from = lo;
  }
  c = {big, r, maxVal, from, true};
  return from;
}

// Whether `list` is in order of place, each within kPairRunPlaces.
bool PairRunOrdered(const HINT_SEGMENT* list) {
  int32_t last = INT32_MIN;
  for (const HINT_SEGMENT* s = list; s; s = s->next) {
    if (s->loc < last || !PairRunPlace(s->loc)) return false;
    last = s->loc;
  }
  return true;
}

// The places [from, to) of the list walked in order that may pair with a
// segment; the walk resumes where the last run began, unless this one
// begins before it.
struct PAIR_RUN {
  HINT_SEGMENT* head;
  HINT_SEGMENT* start;
  int64_t startFrom;
  bool ordered;
};

PAIR_RUN PairRunOf(const PAIR_GLOBALS& g, HINT_SEGMENT* list, int32_t widths, bool horizontal) {
  const bool ordered =
      widths == 0 && *g.minDist <= kPairRunPlaces && PairRunOrdered(list) && NothingWeighedFrom(g, horizontal) > 0;
  return {list, list, INT64_MIN, ordered};
}

[[gnu::always_inline]] inline HINT_SEGMENT* PairRunStart(PAIR_RUN& run, int64_t from) {
  if (from < run.startFrom) run.start = run.head;
  run.startFrom = from;
  while (run.start && run.start->loc < from) run.start = run.start->next;
  return run.start;
}

[[gnu::always_inline]] inline void WeighVerticalPair(const PAIR_GLOBALS& g, HINT_SEGMENT* l, HINT_SEGMENT* r) {
  const int32_t lloc = l->loc, rloc = r->loc;
  if (lloc >= rloc) return;
  const int32_t dist = Magnitude(Wrapped(lloc, rloc)), minDist = *g.minDist;
  if (dist < minDist) return;
  const PAIR_FAR far = FarOf(g, dist, false);
  if (WeighsNothing(g, far)) {
    if (const int32_t n = *g.numV; n != 0) VerticalNearMiss(l, r, n);
    return;
  }
  const int32_t d = std::max(PairDistance(l, r, dist), Added(minDist, minDist));
  const int32_t spacing = SpacingOf(std::min(l->bonus, r->bonus) > 0 ? 0x200 : 0, g.v, *g.numV, dist);
  const int32_t value = PairWeight(g, Wrapped(l->max, l->min), Wrapped(r->max, r->min), d, far);
  if (const int32_t n = *g.numV; n != 0) VerticalNearMiss(l, r, n);
  if (value == 0) return;
  const bool lines = l->type == kPairLine && r->type == kPairLine;
  if (value > 0xff || int32_t(uint32_t(value) << 10) > *g.pruneValue) {
    if (lines) return;
    if (!(*g.pruneD < value) && spacing == 0) {
      if (l->type == kPairLine || r->type == kPairLine) return;
      if (!g.boxes(l->element, r->element)) return;
    }
  } else if (spacing == 0 || lines) {
    return;
  }
  AddVerticalValue(lloc, rloc, value, spacing, l, r);
}

void EvaluateVerticalPairs() {
  const PAIR_GLOBALS g = g_pairs;
  if (*g.minDist <= 0) return g.ownV();
  *g.values = nullptr;
  g_lastPairValue = nullptr;
  PAIR_RUN run = PairRunOf(g, g.lists[1], *g.numV, false);
  const int64_t least = *g.minDist, nothing = run.ordered ? NothingWeighedFrom(g, false) : 0;
  for (HINT_SEGMENT* l = g.lists[0]; l; l = l->next) {
    if (run.ordered && PairRunPlace(l->loc)) {
      // A right segment weighed is at least the least distance after it.
      const int64_t to = l->loc + nothing;
      for (HINT_SEGMENT* r = PairRunStart(run, l->loc + least); r && r->loc < to; r = r->next)
        WeighVerticalPair(g, l, r);
      continue;
    }
    for (HINT_SEGMENT* r = g.lists[1]; r; r = r->next) WeighVerticalPair(g, l, r);
  }
  g.combine();
}

[[gnu::always_inline]] inline void WeighHorizontalPair(const PAIR_GLOBALS& g, HINT_SEGMENT* a, HINT_SEGMENT* b,
                                                       bool inBottom) {
  const int32_t aloc = a->loc, bloc = b->loc;
  if (aloc <= bloc) return;
  const int32_t dist = Magnitude(Wrapped(aloc, bloc)), minDist = *g.minDist;
  int32_t value = 0, spacing = 0;
  const PAIR_FAR far = FarOf(g, dist, true);
  if (dist >= minDist && !WeighsNothing(g, far)) {
    const bool inTop = InBand(g, bloc, *g.lenTop, g.top);
    if (!(inBottom && inTop)) {
      const int32_t d = std::max(PairDistance(a, b, dist), Added(minDist, minDist));
      spacing = SpacingOf(inBottom || inTop ? 0x200 : 0, g.h, *g.numH, dist);
      value = PairWeight(g, Wrapped(a->max, a->min), Wrapped(b->max, b->min), d, far);
    }
  }
  if (const int32_t n = *g.numH; n != 0) HorizontalNearMiss(a, b, n);
  if (value == 0) return;
  if (value <= 0xff && int32_t(uint32_t(value) << 10) <= *g.pruneValue && spacing == 0) return;
  AddHorizontalValue(aloc, bloc, value, spacing, a, b);
}

void EvaluateHorizontalPairs() {
  const PAIR_GLOBALS g = g_pairs;
  if (*g.minDist <= 0) return g.ownH();
  *g.values = nullptr;
  g_lastPairValue = nullptr;
  PAIR_RUN run = PairRunOf(g, g.lists[2], *g.numH, true);
  const int64_t least = *g.minDist, nothing = run.ordered ? NothingWeighedFrom(g, true) : 0;
  for (HINT_SEGMENT* a = g.lists[3]; a; a = a->next) {
    // Whether the bottom segment is in a blue zone is its own (the zones
    // do not change while the pairs are weighed).
    const bool inBottom = InBand(g, a->loc, *g.lenBot, g.bot);
    if (run.ordered && PairRunPlace(a->loc)) {
      // A top segment weighed is at least the least distance under it.
      const int64_t to = a->loc - least + 1;
      for (HINT_SEGMENT* b = PairRunStart(run, a->loc - nothing + 1); b && b->loc < to; b = b->next)
        WeighHorizontalPair(g, a, b, inBottom);
      continue;
    }
    for (HINT_SEGMENT* b = g.lists[2]; b; b = b->next) WeighHorizontalPair(g, a, b, inBottom);
  }
  // Ghosts: each segment in a blue zone against a segment of the ghost's
  // width beyond it.
  auto* const ghost = static_cast<HINT_SEGMENT*>(g.alloc(kGhostSegmentRoom));
  ghost->type = kPairGhost;
  ghost->element = nullptr;
  if (*g.lenBot > 1 || *g.lenTop > 1) {
    for (HINT_SEGMENT* s = g.lists[3]; s; s = s->next) {
      const int32_t loc = s->loc;
      if (!InBand(g, loc, *g.lenBot, g.bot)) continue;
      const int32_t at = Wrapped(loc, *g.ghostWidth);
      ghost->loc = at;
      const int32_t middle = Added(s->min, s->max) / 2, half = *g.ghostLength / 2;
      ghost->max = EvenOf(Added(half, middle));
      ghost->min = EvenOf(Wrapped(middle, half));
      AddHorizontalValue(loc, at, 0x1400, 0x200, s, ghost);
    }
    for (HINT_SEGMENT* s = g.lists[2]; s; s = s->next) {
      const int32_t loc = s->loc;
      if (!InBand(g, loc, *g.lenTop, g.top)) continue;
      const int32_t middle = Added(s->max, s->min) / 2, at = Added(*g.ghostWidth, loc);
      ghost->loc = at;
      const int32_t half = *g.ghostLength / 2;
      ghost->max = Added(half, middle);
      ghost->min = Wrapped(middle, half);
      AddHorizontalValue(at, loc, 0x1400, 0x200, ghost, s);
    }
  }
  g.combine();
}

bool SetPairEntries(bool own) {
  const void* const entries[2] = {reinterpret_cast<const void*>(&EvaluateVerticalPairs),
                                  reinterpret_cast<const void*>(&EvaluateHorizontalPairs)};
  return SetEntries(g_pairCode, g_pairHeads, entries, 2, own);
}

// Where the call or jump (rel32) at `at` of `code` goes; null where there is none.
const char* CalledFrom(const char* code, size_t at) {
  const auto op = static_cast<unsigned char>(code[at]);
  return op == 0xe8 || op == 0xe9 ? RipTarget(code, at, 1, 5) : nullptr;
}

void EvaluatePairsDirectly(void* handle) {
#if defined(__x86_64__)
  const char* code[kPairCount] = {};
  for (size_t k = 0; k < kPairCount; ++k) {
    const KNOWN_FUNCTION& f = kPairFunctions[k];
    const char* end = nullptr;
    if (f.name) {
      if (!FunctionRange(handle, f.name, &code[k], &end) || size_t(end - code[k]) != f.size) return;
    } else {
      code[k] = CalledFrom(code[k == kPairWeigh ? kEvalV : kEvalH], k == kPairWeigh ? kPairWeighCall : kPairInsertCall);
      if (!code[k]) return;
    }
    if (Fnv1a(reinterpret_cast<const unsigned char*>(code[k]), f.size) != f.bytes) return;
  }
  for (const PAIR_CONSTANT& c : kPairConstants) {
    const char* const at = RipTarget(code[c.function], c.at, c.disp, c.length);
    float f = 0;
    double d = 0;
    if (c.wide ? (std::memcpy(&d, at, sizeof d), d != c.value) : (std::memcpy(&f, at, sizeof f), double(f) != c.value))
      return;
  }
  PAIR_GLOBALS g = {};
  void* slot[kSlotCount] = {};
  for (size_t k = 0; k < kSlotCount; ++k) {
    std::memcpy(&slot[k], RipTarget(code[kPairSlots[k].function], kPairSlots[k].at, 3, 7), sizeof slot[k]);
    if (!slot[k]) return;
  }
  g.values = static_cast<PAIR_VALUE**>(slot[kSlotValues]);
  g.lists = static_cast<HINT_SEGMENT**>(slot[kSlotLists]);
  const int32_t** const ints[] = {&g.minDist, &g.numV,       &g.v,           &g.pruneValue, &g.pruneD,
                                  &g.numH,    &g.h,          &g.lenBot,      &g.bot,        &g.lenTop,
                                  &g.top,     &g.ghostWidth, &g.ghostLength, &g.fuzz};
  for (size_t k = 0; k < std::size(ints); ++k) *ints[k] = static_cast<const int32_t*>(slot[kSlotMinDist + k]);
  g.maxVal = static_cast<const float*>(slot[kSlotMaxVal]);
  g.minVal = static_cast<const float*>(slot[kSlotMinVal]);
  g.hBig = static_cast<const int32_t*>(slot[kSlotHBig]);
  g.vBig = static_cast<const int32_t*>(slot[kSlotVBig]);
  g.hBigR = static_cast<const float*>(slot[kSlotHBigR]);
  g.vBigR = static_cast<const float*>(slot[kSlotVBigR]);
  g.alloc = reinterpret_cast<PairAllocFn>(code[kPairAlloc]);
  g.arenaFree = const_cast<char**>(reinterpret_cast<char* const*>(RipTarget(code[kPairAlloc], kFreeAt, 3, 7)));
  g.arenaLast = const_cast<char**>(reinterpret_cast<char* const*>(RipTarget(code[kPairAlloc], kLastAt, 3, 7)));
  g.combine = reinterpret_cast<PairEvalFn>(CalledFrom(code[kEvalV], kPairCombine[0]));
  g.nearMiss = reinterpret_cast<NearMissFn>(CalledFrom(code[kEvalV], kPairNearMiss));
  g.addV = reinterpret_cast<PairReportFn>(CalledFrom(code[kEvalV], kPairAddV));
  g.addH = reinterpret_cast<PairReportFn>(CalledFrom(code[kPairInsert], kPairAddH));
  g.boxes = reinterpret_cast<PairBoxesFn>(CalledFrom(code[kEvalV], kPairBoxes));
  if (!g.combine || CalledFrom(code[kEvalH], kPairCombine[1]) != reinterpret_cast<const char*>(g.combine) ||
      !g.nearMiss || !g.addV || !g.addH || !g.boxes)
    return;
  const size_t heads[2] = {kPairHead, kPairHead};
  unsigned char* const own = CopiedHeads(code, heads, 2);
  if (!own) return;
  g.ownV = reinterpret_cast<PairEvalFn>(own + kEvalV * kOwnCodeRoom);
  g.ownH = reinterpret_cast<PairEvalFn>(own + kEvalH * kOwnCodeRoom);
  g_pairs = g;
  KeepHeads(g_pairCode, g_pairHeads, code, 2);
  g_directPairs = SetPairEntries(false);
#else
  (void)handle;
#endif
}

}  // namespace

bool AutohintLibraryEvaluatesPairsDirectly() { return LoadedWith(g_directPairs); }

namespace {
std::string* g_pairReports = nullptr;
void KeepPairReport(char* message, int) { g_pairReports->append(message ? message : "").append("\n"); }
}  // namespace

std::string AutohintLibraryPairs(const std::vector<AUTOHINTELEMENT>& path,
                                 const std::array<std::vector<AUTOHINTPAIRSEGMENT>, 4>& lists,
                                 const AUTOHINTPAIRSETTINGS& settings, bool own) {
  LIBRARY& lib = Library();
  std::lock_guard<std::mutex> lock(lib.mutex);
  if (!lib.loaded || !g_directPairs || !g_pathStart || !vx_hinter_report_hook || path.empty()) return "";
  const PAIR_GLOBALS& g = g_pairs;
  constexpr size_t kRooms[4] = {24, 20, 24, 24};  // the module's arrays of bands and widths
  const std::vector<int32_t>* const arrays[4] = {&settings.bottom, &settings.top, &settings.hStems, &settings.vStems};
  for (size_t k = 0; k < 4; ++k) {
    if (arrays[k]->size() > kRooms[k]) return "";
  }
  std::vector<PATH_ELEMENT> elements = LinkedPath(path);
  std::array<std::vector<HINT_SEGMENT>, 4> segs;
  for (size_t k = 0; k < 4; ++k) {
    segs[k].resize(lists[k].size());
    for (size_t i = 0; i < lists[k].size(); ++i) {
      const AUTOHINTPAIRSEGMENT& a = lists[k][i];
      HINT_SEGMENT& s = segs[k][i];
      s = HINT_SEGMENT{};
      s.next = i + 1 < lists[k].size() ? &segs[k][i + 1] : nullptr;
      s.loc = a.loc, s.max = a.max, s.min = a.min, s.bonus = a.bonus, s.type = a.type;
      s.element = a.element >= 0 ? &elements[size_t(a.element) % elements.size()] : nullptr;
    }
  }
  // Every word the calls read is set, and put back after.
  std::vector<std::pair<int32_t*, int32_t>> saved;
  auto put = [&](const void* at, int32_t v) {
    auto* const word = static_cast<int32_t*>(const_cast<void*>(at));
    saved.emplace_back(word, *word);
    *word = v;
  };
  auto bits = [](float f) {
    int32_t b = 0;
    std::memcpy(&b, &f, sizeof b);
    return b;
  };
  put(g.minDist, settings.minDist);
  put(g.pruneValue, settings.pruneValue);
  put(g.pruneD, settings.pruneD);
  put(g.fuzz, settings.blueFuzz);
  put(g.ghostWidth, settings.ghostWidth);
  put(g.ghostLength, settings.ghostLength);
  put(g.hBig, settings.hBigDist);
  put(g.vBig, settings.vBigDist);
  put(g.maxVal, bits(settings.maxVal));
  put(g.minVal, bits(settings.minVal));
  put(g.hBigR, bits(settings.hBigDistR));
  put(g.vBigR, bits(settings.vBigDistR));
  put(g.lenBot, int32_t(settings.bottom.size()));
  put(g.lenTop, int32_t(settings.top.size()));
  put(g.numH, int32_t(settings.hStems.size()));
  put(g.numV, int32_t(settings.vStems.size()));
  const int32_t* const arrayAt[4] = {g.bot, g.top, g.h, g.v};
  for (size_t k = 0; k < 4; ++k) {
    for (size_t i = 0; i < kRooms[k]; ++i) put(arrayAt[k] + i, i < arrays[k]->size() ? (*arrays[k])[i] : 0);
  }
  std::vector<uint64_t> arena(8192, 0);
  char* const from = reinterpret_cast<char*>(arena.data());
  char* const to = from + arena.size() * sizeof(uint64_t);
  auto* const start = const_cast<PATH_ELEMENT**>(g_pathStart);
  PATH_ELEMENT* const startWas = *start;
  char* const freeWas = *g.arenaFree;
  char* const lastWas = *g.arenaLast;
  void* const hookWas = *vx_hinter_report_hook;
  PAIR_VALUE* const valuesWere = *g.values;
  HINT_SEGMENT* listsWere[4];
  std::memcpy(listsWere, g.lists, sizeof listsWere);
  std::string reports;
  g_pairReports = &reports;
  *start = elements.data();
  *g.arenaFree = from;
  *g.arenaLast = to;
  *vx_hinter_report_hook = reinterpret_cast<void*>(&KeepPairReport);
  for (size_t k = 0; k < 4; ++k) g.lists[k] = segs[k].empty() ? nullptr : segs[k].data();
  auto name = [&](const HINT_SEGMENT* s, char* out, size_t room) {
    for (size_t k = 0; k < 4; ++k) {
      if (!segs[k].empty() && s >= segs[k].data() && s < segs[k].data() + segs[k].size()) {
        std::snprintf(out, room, "%zu.%td", k, s - segs[k].data());
        return;
      }
    }
    if (s) {
      std::snprintf(out, room, "g%d/%d/%d", s->loc, s->max, s->min);
    } else {
      std::snprintf(out, room, "-");
    }
  };
  std::string text;
  if (!own || SetPairEntries(true)) {
    for (size_t k = 0; k < 2; ++k) {
      reinterpret_cast<PairEvalFn>(g_pairCode[k])();
      text.append(k == kEvalV ? "V\n" : "H\n");
      for (const PAIR_VALUE* v = *g.values; v; v = v->next) {
        char seg1[48], seg2[48], line[160];
        name(v->seg1, seg1, sizeof seg1);
        name(v->seg2, seg2, sizeof seg2);
        std::snprintf(line, sizeof line, "%d %d %d %d %d %d %s %s\n", v->value, v->spacing, v->initial, v->loc1,
                      v->loc2, int(v->flags), seg1, seg2);
        text.append(line);
      }
    }
    if (own) SetPairEntries(false);
    char used[40];
    std::snprintf(used, sizeof used, "arena %td\n", *g.arenaFree - from);
    text.append(used).append(reports);
  }
  std::memcpy(g.lists, listsWere, sizeof listsWere);
  *g.values = valuesWere;
  *vx_hinter_report_hook = hookWas;
  *g.arenaLast = lastWas;
  *g.arenaFree = freeWas;
  *start = startWas;
  for (auto it = saved.rbegin(); it != saved.rend(); ++it) *it->first = it->second;
  g_pairReports = nullptr;
  return text;
}

namespace {

// The hinter's check of a glyph's joins (CheckSmooth, once a glyph) first
// deletes its lines and curves of no length (when it may edit the glyph),
// then looks at each element that is not a move, not tiny and not part of a
// flex: a curve whose control points lie on either side of its chord is
// flattened with the hinter's bend check (which may split it and have the
// walk made again), and the join with the next element that is not tiny
// (NxtForBend) is measured. That measure, the point coming into the join
// (PrvForBend) and the two angles of CheckSmoothness (atan2 of each,
// nearly half of a font's time in the check), chooses only which of two
// messages of level 0 the join gives; with no report hook set those go
// nowhere (LogMsg's entry returns at once for them), and CheckSmoothness,
// its angle helper and the conversions write only their own stack and the
// measure. CheckSmooth's entry is pointed at CheckJoins, which with no hook
// takes every other step as the module does, through this program's
// end-point functions, and leaves the measure out; with a hook it goes on
// into the module's own code (its first instructions, copied, then the rest
// where it lies), so that every message is made. A null next element stops
// the process, as the module's read of its flags does. Only the build whose
// code is known is changed, only by the first loader.
// A null name: CheckSmoothness' angle helper, its first callee.
constexpr KNOWN_FUNCTION kJoinCheckFunctions[] = {
    {"CheckSmooth", 1164, 0x097476c47c20ae3b}, {"CheckSmoothness", 589, 0xf1acf105ae6beca7},
    {nullptr, 156, 0x0c16b02735e28450},        {"acfixtopflt", 21, 0x3763a64c54f27069},
    {"acpflttofix", 50, 0x59d0160758b26022},   {"FixToDbl", 66, 0x6fc5a5289466e30b},
    {"Delete", 58, 0x0f5c7b6ceff6e54f}};
enum : size_t { kJoinCheck, kJoinSmoothness, kJoinAngle, kJoinDelete = 6, kJoinFunctionCount };
// Places in CheckSmooth's code: loads of the path start's and the editing
// flag's slots, the splitting flag's test, the again flag's clearing, the
// bend check's curve store, its report's address, and the calls of Delete
// and FltnCurve.
constexpr size_t kJoinStartSlot = 0x0e, kJoinEditSlot = 0x25, kJoinSplitAt = 0x39, kJoinAgainAt = 0xd2,
                 kJoinCurveAt = 0x337, kJoinReportAt = 0x2f3, kJoinDeleteCall = 0xc7, kJoinFlattenCall = 0x385;
constexpr size_t kJoinHead = 14;           // CheckSmooth's pushes and its frame
constexpr size_t kJoinAngleCall = 0x7e;    // CheckSmoothness' first call of its angle helper
constexpr size_t kJoinPathEndSlot = 0x20;  // Delete's load of the path end's slot
// The bend check's state CheckSmooth sets before a flattening, as offsets
// from its curve's slot: the start's y and x (twice each), the curve's end
// y and x, two counts and four flags of bytes.
enum : size_t {
  kBendStartY = 0x4c,
  kBendStartX = 0x50,
  kBendEndY = 0x54,
  kBendEndX = 0x58,
  kBendFromY = 0x5c,
  kBendFromX = 0x60,
  kBendCountH = 0x6c,
  kBendCountV = 0x70,
  kBendFlags = 0x75,
  kBendStateSize = 0x79
};
constexpr size_t kFlattenRoom = 0x28;  // FltnCurve's record: its limit, step and report, then its own room
struct JOIN_POINT {
  int32_t x, y;
};
using JoinFlattenFn = void (*)(JOIN_POINT c0, JOIN_POINT c1, JOIN_POINT c2, JOIN_POINT c3, void* record);
using JoinDeleteFn = void (*)(PATH_ELEMENT* e);
using JoinCheckFn = void (*)();
PATH_ELEMENT** g_joinStart = nullptr;          // gPathStart
PATH_ELEMENT** g_joinEnd = nullptr;            // gPathEnd
const unsigned char* g_joinEditing = nullptr;  // whether the glyph may be edited (bytes, as the module tests them)
unsigned char* g_joinSplitting = nullptr;      // the bend check's own flag
unsigned char* g_joinAgain = nullptr;          // set when a curve was split
char* g_bendState = nullptr;                   // the curve's slot, then the rest
const void* g_bendReport = nullptr;            // the bend check's report to FltnCurve
JoinFlattenFn g_joinFlatten = nullptr;         // FltnCurve
JoinDeleteFn g_joinDelete = nullptr;           // Delete
JoinCheckFn g_ownJoinCheck = nullptr;          // CheckSmooth's own code
void* const* g_joinReportHook = nullptr;       // gLibReportCB
unsigned char* g_joinCheckCode = nullptr;
unsigned char g_joinCheckHead[kJumpSize] = {};
bool g_directJoins = false;

void PutBendState(size_t at, int32_t value) { std::memcpy(g_bendState + at, &value, sizeof value); }

// On which side of the line through the two controls of `curve` the point
// (`x`, `y`) lies (the sign), as the module finds it: a cross product of
// the values cut to whole units, in 32 bits.
int32_t ControlSide(const PATH_ELEMENT* curve, int32_t x, int32_t y) {
  auto units = [](int32_t a, int32_t b) { return uint32_t(int32_t(uint32_t(a) - uint32_t(b)) >> 6); };
  const uint32_t x1 = uint32_t(curve->x1 >> 6), x2 = uint32_t(curve->x2 >> 6);
  const int32_t y1 = curve->y1, y2 = curve->y2;
  return int32_t(x1 * units(y2, y) + uint32_t(x >> 6) * units(y1, y2) + x2 * units(y, y1));
}

// A curve whose start and end lie on opposite sides is flattened with the
// bend check, its state set as CheckSmooth sets it; whether it was.
bool CheckInflection(PATH_ELEMENT* curve) {
  int32_t x0 = 0, y0 = 0;
  EndPointOf(curve->prev, &x0, &y0);
  const int32_t before = ControlSide(curve, x0, y0), after = ControlSide(curve, curve->x3, curve->y3);
  if (!((before > 0 && after < 0) || (before < 0 && after > 0))) return false;
  PutBendState(kBendFromX, x0);
  PutBendState(kBendStartX, x0);
  PutBendState(kBendFromY, y0);
  PutBendState(kBendStartY, y0);
  std::memcpy(g_bendState, &curve, sizeof curve);
  PutBendState(kBendEndX, curve->x3);
  PutBendState(kBendEndY, curve->y3);
  PutBendState(kBendCountH, 0);
  PutBendState(kBendCountV, 0);
  std::memset(g_bendState + kBendFlags, 0, 4);
  *g_joinSplitting = 0;
  alignas(8) unsigned char record[kFlattenRoom] = {};
  std::memcpy(record + 8, &g_bendReport, sizeof g_bendReport);
  g_joinFlatten({x0, y0}, {curve->x1, curve->y1}, {curve->x2, curve->y2}, {curve->x3, curve->y3}, record);
  return true;
}

// TinyOf(e) where `move` is the nearest move before `e` (null where that is
// not known): a closing element's contour start is that move.
[[gnu::always_inline]] inline int TinyWithin(const PATH_ELEMENT* e, const PATH_ELEMENT* move) {
  if (move && e->type == kClosePath) {
    const PATH_ELEMENT* const prev = e->prev;
    if (prev && uint16_t(prev->type) <= kCurveTo) return NearEnds(prev, move);
  }
  return TinyOf(e);
}

void CheckJoins() {
  if (*g_joinReportHook) return g_ownJoinCheck();
  PATH_ELEMENT* e = *g_joinStart;
  if (*g_joinEditing && !*g_joinSplitting && e) {
    for (PATH_ELEMENT* next = nullptr; e; e = next) {
      next = e->next;
      int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      EndPoints(e, &x0, &y0, &x1, &y1);
      if (x0 != x1 || y0 != y1) continue;
      if (e->type == kLineTo || (e->type == kCurveTo && e->x1 == x1 && e->x2 == x1 && e->y1 == y1 && e->y2 == y1))
        g_joinDelete(e);
    }
    e = *g_joinStart;
  }
  *g_joinAgain = 0;
  while (e) {
    // The next element of the step before, and whether it is tiny, found
    // with nothing changed since.
    const PATH_ELEMENT* known = nullptr;
    bool knownTiny = false;
    // The last move passed, while the walk has passed every element since
    // (a curve flattened may have been split: then none).
    const PATH_ELEMENT* move = nullptr;
    while (e) {
      PATH_ELEMENT* const at = e;
      e = e->next;
      if (at->type == kMoveTo) {
        move = at;
        continue;
      }
      if ((at == known ? knownTiny : TinyWithin(at, move)) || (reinterpret_cast<const unsigned char*>(at)[0x30] & 4))
        continue;
      if (at->type == kCurveTo && CheckInflection(at)) move = nullptr;
      // Of the next element only NxtForBend's stop matters: one that is
      // not tiny after any element but a closing one is where it stops.
      const PATH_ELEMENT* const next = at->next;
      known = nullptr;
      if (at->type != kClosePath && next) {
        known = next;
        knownTiny = TinyWithin(next, move);
        if (!knownTiny) continue;
      }
      int32_t x2 = 0, y2 = 0, x3 = 0, y3 = 0;
      if (!NextForBend(at, &x2, &y2, &x3, &y3)) __builtin_trap();
    }
    if (!*g_joinAgain) break;
    e = *g_joinStart;
    *g_joinAgain = 0;
  }
}

bool SetJoinCheckEntry(bool own) {
  return SetEntry(g_joinCheckCode, &g_joinCheckHead, reinterpret_cast<const void*>(&CheckJoins), own);
}

// After FindEndPointsDirectly and the quiet LogMsg.
void CheckJoinsDirectly(void* handle) {
#if defined(__x86_64__)
  if (!g_directEndPoints || !vx_hinter_report_hook || g_quietFunctions == 0) return;
  const char* code[kJoinFunctionCount] = {};
  for (size_t k = 0; k < kJoinFunctionCount; ++k) {
    const KNOWN_FUNCTION& f = kJoinCheckFunctions[k];
    const char* end = nullptr;
    if (f.name) {
      if (!FunctionRange(handle, f.name, &code[k], &end) || size_t(end - code[k]) != f.size) return;
    } else {
      if (static_cast<unsigned char>(code[kJoinSmoothness][kJoinAngleCall]) != 0xe8) return;
      code[k] = RipTarget(code[kJoinSmoothness], kJoinAngleCall, 1, 5);
    }
    if (Fnv1a(reinterpret_cast<const unsigned char*>(code[k]), f.size) != f.bytes) return;
  }
  const char* const check = code[kJoinCheck];
  auto slot = [](const char* at) { return *reinterpret_cast<void* const*>(at); };
  g_joinStart = static_cast<PATH_ELEMENT**>(slot(RipTarget(check, kJoinStartSlot, 3, 7)));
  g_joinEditing = static_cast<const unsigned char*>(slot(RipTarget(check, kJoinEditSlot, 3, 7)));
  g_joinEnd = static_cast<PATH_ELEMENT**>(slot(RipTarget(code[kJoinDelete], kJoinPathEndSlot, 3, 7)));
  g_joinSplitting = reinterpret_cast<unsigned char*>(const_cast<char*>(RipTarget(check, kJoinSplitAt, 2, 7)));
  g_joinAgain = reinterpret_cast<unsigned char*>(const_cast<char*>(RipTarget(check, kJoinAgainAt, 2, 7)));
  g_bendState = const_cast<char*>(RipTarget(check, kJoinCurveAt, 3, 7));
  g_bendReport = RipTarget(check, kJoinReportAt, 3, 7);
  g_joinFlatten = reinterpret_cast<JoinFlattenFn>(const_cast<char*>(RipTarget(check, kJoinFlattenCall, 1, 5)));
  if (RipTarget(check, kJoinDeleteCall, 1, 5) != code[kJoinDelete] || g_joinStart != g_pathStart || !g_joinEditing ||
      !g_joinEnd)
    return;
  g_joinReportHook = vx_hinter_report_hook;
  const size_t heads[1] = {kJoinHead};
  unsigned char* const own = CopiedHeads(code, heads, 1);
  if (!own) return;
  g_ownJoinCheck = reinterpret_cast<JoinCheckFn>(own);
  g_joinDelete = reinterpret_cast<JoinDeleteFn>(const_cast<char*>(code[kJoinDelete]));
  g_directJoins = RouteEntry(check, &g_joinCheckCode, g_joinCheckHead, SetJoinCheckEntry);
#else
  (void)handle;
#endif
}

int g_joinReports = 0;
void CountJoinReport(char*, int) { ++g_joinReports; }

}  // namespace

bool AutohintLibraryChecksJoinsDirectly() { return LoadedWith(g_directJoins); }

std::string AutohintLibraryJoins(const std::vector<AUTOHINTJOINELEMENT>& path, bool editing, bool own, bool reported) {
  LIBRARY& lib = Library();
  std::lock_guard<std::mutex> lock(lib.mutex);
  if (!lib.loaded || !g_directJoins || path.empty()) return "";
  std::vector<AUTOHINTELEMENT> elements(path.size());
  for (size_t k = 0; k < path.size(); ++k) elements[k] = path[k].element;
  std::vector<PATH_ELEMENT> linked = LinkedPath(elements);
  for (size_t k = 0; k < path.size(); ++k)
    if (path[k].flex) reinterpret_cast<unsigned char*>(&linked[k])[0x30] |= 4;
  auto* const editingFlag = const_cast<unsigned char*>(g_joinEditing);
  void** const hook = const_cast<void**>(g_joinReportHook);
  PATH_ELEMENT* const startWas = *g_joinStart;
  PATH_ELEMENT* const endWas = *g_joinEnd;
  const unsigned char editingWas = *editingFlag, splittingWas = *g_joinSplitting, againWas = *g_joinAgain;
  void* const hookWas = *hook;
  char stateWas[kBendStateSize];
  std::memcpy(stateWas, g_bendState, kBendStateSize);
  std::memset(g_bendState, 0, kBendStateSize);
  *g_joinStart = linked.data();
  *g_joinEnd = &linked.back();
  *editingFlag = editing;
  *g_joinSplitting = 0;
  *g_joinAgain = 0;
  if (reported) *hook = reinterpret_cast<void*>(&CountJoinReport);
  g_joinReports = 0;
  const bool entry = !own || SetJoinCheckEntry(true);
  if (entry) reinterpret_cast<JoinCheckFn>(g_joinCheckCode)();
  if (own) SetJoinCheckEntry(false);
  auto index = [&](const PATH_ELEMENT* e) { return e ? std::to_string(e - linked.data()) : std::string("-1"); };
  std::string text = "path";
  for (const PATH_ELEMENT* e = *g_joinStart; e; e = e->next) text.append(" ").append(index(e));
  text.append(" | end ").append(index(*g_joinEnd)).append(" reports ").append(std::to_string(g_joinReports));
  text.append(" splitting ").append(std::to_string(int(*g_joinSplitting)));
  text.append(" again ").append(std::to_string(int(*g_joinAgain))).append("\nbend ");
  PATH_ELEMENT* curve = nullptr;
  std::memcpy(&curve, g_bendState, sizeof curve);
  text.append(index(curve));
  for (size_t at = sizeof curve; at < kBendStateSize; ++at)
    text.append(" ").append(std::to_string(int(g_bendState[at])));
  std::memcpy(g_bendState, stateWas, kBendStateSize);
  *hook = hookWas;
  *g_joinAgain = againWas;
  *g_joinSplitting = splittingWas;
  *editingFlag = editingWas;
  *g_joinEnd = endWas;
  *g_joinStart = startWas;
  return entry ? text : "";
}

namespace {

// The hinter writes its answer (SaveFile) element by element: each point's
// x and y through the writers above, each operator through ACBufferWriteF
// (some 1,000 calls a glyph, each with its frame and its lookup of the
// format). SaveFile's entry is pointed at SaveHintedText, which does what
// the module's code does for a path of moves, lines, curves and closings
// with no flex, as its disassembly shows:
// - the comment line with the glyph's name ("%% %s\n");
// - each element numbered (its count, from 1), and whether the path has
//   more than one element kept (the hint sets are written only then);
// - where the first element starts no hint set of its own, the first hint
//   set's stem lines, as they are, and kept as the last written;
// - "sc", then for each element the hint set it starts, if any (as the
//   module's writer of a hint set before FRnd writes it), its points, its
//   y negated, and its operator ("mt", "dt", "ct", "cp"); then "ed";
// - the current point, and the flag of a flex's first curve, set as the
//   writers and the flex code leave them.
// An element's numbers and operator go straight into the buffer where it
// has the room for them all (so the buffer grows where it would have) and
// no point is a fraction the hinter does not round; otherwise through
// WriteX, WriteY and the buffer's own writer. A path with an element of
// another kind or a flex, or no buffer, goes to the module's own code (its
// first instructions, copied, then a jump into the rest), so its messages
// and its errors stay its own. Only the build whose code is known is
// changed (SaveFile and the hint set's writer before FRnd), only by the
// first loader, and only where the answer's and the points' writers are
// this program's.
// The text written so is kept with its stems (AutohintLibraryAnswerStems),
// so that the glyph takes them without reading the text again.
constexpr KNOWN_FUNCTION kSaveFile = {"SaveFile", 2169, 0xae4decd3db809869};
constexpr size_t kSavedHintSetFrom = 0xa0;  // the hint set's writer, before FRnd
constexpr uint64_t kSavedHintSetBytes = 0x1ccf9d9837731f17;
constexpr size_t kSaveHead = 15;         // two pushes around a lea of the name's format, then three
constexpr size_t kSaveNameFormat = 0x2;  // the lea of the name's format (7 bytes)
constexpr size_t kSaveAnyText = 0x648;   // the lea of the first hint set's "%s" (7 bytes)
constexpr size_t kSavedHintSetCall = 0x5d3, kSavedStemsCall = 0x63b;            // calls (5 bytes)
constexpr uint8_t kSavedFlex = 0x4;                                             // an element's flag of a flex's curve
constexpr size_t kSavedFlags = 0x30, kSavedCount = 0x32, kSavedHintSet = 0x34;  // in a path element
using SaveFileFn = void (*)();
using SavedStemsFn = void (*)(HINT_POINT* list);
using WriteFFn = void (*)(ACBuffer* buffer, const char* format, ...);
SaveFileFn g_ownSaveFile = nullptr;
SavedStemsFn g_savedStems = nullptr;  // the stem lines' writer, through its entry
WriteFFn g_saveWriteF = nullptr;
PATH_ELEMENT** g_savedStart = nullptr;     // gPathStart
PATH_ELEMENT** g_savedEnd = nullptr;       // gPathEnd
HINT_POINT*** g_savedHintLists = nullptr;  // gPtLstArray
const char* g_savedName = nullptr;         // gGlyphName
const char* g_savedNameFormat = nullptr;
const char* g_savedAnyText = nullptr;
bool* g_savedSeveral = nullptr;    // the path has more than one element
bool* g_savedFirstFlex = nullptr;  // the next flex curve is a flex's first
char* g_savedLastSet = nullptr;    // the last hint set written
unsigned char* g_saveCode = nullptr;
unsigned char g_saveHead[kJumpSize] = {};
bool g_directSave = false;

int16_t SavedField(const PATH_ELEMENT* e, size_t at) {
  int16_t v = 0;
  std::memcpy(&v, reinterpret_cast<const char*>(e) + at, sizeof v);
  return v;
}

// A point's value as the writers write it: rounded where the hinter
// rounds (then a whole unit), else as it is.
template <bool kRound>
[[gnu::always_inline]] inline int32_t SavedValue(int32_t v) {
  return kRound ? int32_t((uint32_t(v) + 0x80u) & ~0xffu) : v;
}

// The answer buffer's end and the current point as the element writers
// keep them between calls: put back before any call that may use them.
struct SAVE_CURSOR {
  AC_BUFFER* buffer;
  char* data;
  size_t length, capacity;
  int32_t x, y;
};
[[gnu::always_inline]] inline void PutSaveCursor(const SAVE_CURSOR& c) {
  c.buffer->length = c.length;
  *g_currentX = c.x;
  *g_currentY = c.y;
}
[[gnu::always_inline]] inline void TakeSaveCursor(SAVE_CURSOR& c) {
  c.data = c.buffer->data;
  c.length = c.buffer->length;
  c.capacity = c.buffer->capacity;
  c.x = *g_currentX;
  c.y = *g_currentY;
}

// One element's `kPoints` points (from `xy`: x, then y as kept, negated)
// and its operator's three bytes, `op` (with a zero after them).
template <int kPoints, bool kRound>
[[gnu::always_inline]] inline void SavePoints(SAVE_CURSOR& c, const int32_t* xy, const char (&op)[4]) {
  uint32_t bits = 0;
  for (int k = 0; k < 2 * kPoints; ++k) bits |= uint32_t(xy[k]);
  // Six numbers of at most 12 bytes each, then the operator's four.
  if (c.length + 80 < c.capacity && (kRound || (bits & 0xff) == 0)) [[likely]] {
    char* p = c.data + c.length;
    int32_t x = 0, y = 0;
#pragma GCC unroll 3
    for (int k = 0; k < kPoints; ++k) {
      x = SavedValue<kRound>(xy[2 * k]);
      y = SavedValue<kRound>(int32_t(0u - uint32_t(xy[2 * k + 1])));
      p = WriteInt(p, x >> 8);
      p = WriteInt(p, y >> 8);
    }
    std::memcpy(p, op, 4);
    c.length = size_t(p + 3 - c.data);
    c.x = x;
    c.y = y;
    return;
  }
  PutSaveCursor(c);
  auto* const out = reinterpret_cast<ACBuffer*>(c.buffer);
  for (int k = 0; k < kPoints; ++k) {
    WriteX(xy[2 * k]);
    WriteY(int32_t(0u - uint32_t(xy[2 * k + 1])));
  }
  Append(out, op, 3);
  TakeSaveCursor(c);
}

// The answer the thread's writer last wrote, with its stems as reading its
// text finds them, when each of its hint sets was written whole by the
// lines' writer above (`known`, set only once the text is whole: an error
// leaves the writing for the hinter's jump).
struct SAVED_ANSWER {
  std::string text;
  AUTOHINTANSWERSTEMS stems;
  bool known = false;
  bool keep = false;  // while the text is written: its stems are known so far
};
thread_local SAVED_ANSWER t_savedAnswer;

// The stems of the lines just written into the line block, added to the
// answer's: false where they are not known.
bool AddWrittenStems(AUTOHINTANSWERSTEMS& to) {
  const WRITTEN_STEM_LINES& written = t_writtenLines;
  if (!written.known) return false;
  to.stems.insert(to.stems.end(), written.stems, written.stems + written.count);
  return true;
}

// The hint set an element starts, where the path has more than one: its
// stem lines, written only where they differ from the last written, as
// the module's "beginsubr snc\n%sendsubr enc\nnewcolors\n" of them is
// written (the plain texts and the lines, each through the buffer's
// writer), then kept as the last; the element it starts and its stems
// are kept with the answer's.
__attribute__((noinline)) void SaveHintSet(ACBuffer* out, const PATH_ELEMENT* e, int element, SAVED_ANSWER& saved) {
  g_lineBlock[0] = 0;
  t_writtenLines.known = false;
  g_savedStems((*g_savedHintLists)[SavedField(e, kSavedHintSet)]);
  if (std::strcmp(g_savedLastSet, g_lineBlock) == 0) return;
  static constexpr char kBegin[] = "beginsubr snc\n", kEnd[] = "endsubr enc\nnewcolors\n";
  Append(out, kBegin, sizeof kBegin - 1);
  Append(out, g_lineBlock, std::strlen(g_lineBlock));
  Append(out, kEnd, sizeof kEnd - 1);
  __builtin___strcpy_chk(g_savedLastSet, g_lineBlock, kLineBlockSize);
  saved.stems.sets.push_back(AUTOHINTANSWERSET{element, saved.stems.stems.size()});
  saved.keep = saved.keep && AddWrittenStems(saved.stems);
}

template <bool kRound>
void SaveElements(ACBuffer* out, PATH_ELEMENT* start, bool several, SAVED_ANSWER& saved) {
  SAVE_CURSOR c{reinterpret_cast<AC_BUFFER*>(out), nullptr, 0, 0, 0, 0};
  TakeSaveCursor(c);
  int element = 0;  // the elements drawn before this one (a closing element is none)
  for (PATH_ELEMENT* e = start; e; element += e->type != kClosePath, e = e->next) {
    if (SavedField(e, kSavedHintSet) != 0 && several) {
      PutSaveCursor(c);
      SaveHintSet(out, e, element, saved);
      TakeSaveCursor(c);
    }
    switch (e->type) {
      case kMoveTo:
        SavePoints<1, kRound>(c, &e->x, "mt\n");
        break;
      case kLineTo:
        SavePoints<1, kRound>(c, &e->x, "dt\n");
        break;
      case kCurveTo:
        SavePoints<3, kRound>(c, &e->x1, "ct\n");
        break;
      default:
        // As the buffer's writer appends it, with room for the zero after it.
        if (c.length + 3 < c.capacity) {
          std::memcpy(c.data + c.length, "cp\n", 4);
          c.length += 3;
        } else {
          PutSaveCursor(c);
          Append(out, "cp\n", 3);
          TakeSaveCursor(c);
        }
        break;
    }
  }
  PutSaveCursor(c);
}

void SaveHintedText() {
  ACBuffer* const out = *g_bezOutput;
  PATH_ELEMENT* const start = *g_savedStart;
  // The module's own code numbers every element again.
  uint32_t count = 1;
  PATH_ELEMENT* other = start;
  for (; other; other = other->next) {
    const auto n = uint16_t(count++);
    std::memcpy(reinterpret_cast<char*>(other) + kSavedCount, &n, sizeof n);
    const uint8_t flags = uint8_t(reinterpret_cast<const char*>(other)[kSavedFlags]);
    if (uint16_t(other->type) > kClosePath || (flags & kSavedFlex) != 0) [[unlikely]]
      break;
  }
  // The stems are kept with the text only when it is whole and its own: an
  // answer written from the buffer's start, its comment line one line.
  SAVED_ANSWER& saved = t_savedAnswer;
  saved.known = false;
  if (other || !out) {
    g_ownSaveFile();
    return;
  }
  saved.stems.stems.clear();
  saved.stems.sets.clear();
  const size_t nameLength = std::strlen(g_savedName);
  saved.keep =
      reinterpret_cast<const AC_BUFFER*>(out)->length == 0 && std::memchr(g_savedName, '\n', nameLength) == nullptr;
  // The comment line and the first hint set as the answer's writer writes
  // their formats: "%% %s\n" piece by piece as AppendAround does, "%s" as
  // the text (an empty set goes to it, for the module's error).
  Append(out, "%", 1);
  Append(out, " ", 1);
  Append(out, g_savedName, nameLength);
  Append(out, "\n", 1);
  const bool several = start && start != *g_savedEnd;
  *g_savedSeveral = several;
  g_savedLastSet[0] = 0;
  if (several && SavedField(start, kSavedHintSet) == 0) {
    g_lineBlock[0] = 0;
    t_writtenLines.known = false;
    g_savedStems((*g_savedHintLists)[0]);
    if (g_lineBlock[0] != 0) {
      Append(out, g_lineBlock, std::strlen(g_lineBlock));
      saved.keep = saved.keep && AddWrittenStems(saved.stems);
    } else {
      saved.keep = false;
      g_saveWriteF(out, g_savedAnyText, g_lineBlock);
    }
    __builtin___strcpy_chk(g_savedLastSet, g_lineBlock, kLineBlockSize);
  }
  Append(out, "sc\n", 3);
  *g_savedFirstFlex = true;
  *g_currentY = 0;
  *g_currentX = 0;
  if (*g_roundToInt) {
    SaveElements<true>(out, start, several, saved);
  } else {
    SaveElements<false>(out, start, several, saved);
  }
  Append(out, "ed\n", 3);
  if (saved.keep) {
    const AC_BUFFER* const written = reinterpret_cast<const AC_BUFFER*>(out);
    saved.text.assign(written->data, written->length);
    saved.known = true;
  }
}

bool SetSaveEntry(bool own) {
  return SetEntry(g_saveCode, &g_saveHead, reinterpret_cast<const void*>(&SaveHintedText), own);
}

void SaveFilesDirectly(void* handle) {
#if defined(__x86_64__)
  const char *code = nullptr, *end = nullptr, *frnd = nullptr, *frndEnd = nullptr;
  if (!g_directWrite || !g_directCoordinates || !FunctionRange(handle, kSaveFile.name, &code, &end) ||
      size_t(end - code) != kSaveFile.size ||
      Fnv1a(reinterpret_cast<const unsigned char*>(code), kSaveFile.size) != kSaveFile.bytes ||
      !FunctionRange(handle, "FRnd", &frnd, &frndEnd) ||
      Fnv1a(reinterpret_cast<const unsigned char*>(frnd - kSavedHintSetFrom), kSavedHintSetFrom) !=
          kSavedHintSetBytes ||
      !Symbol(handle, "ACBufferWriteF", &g_saveWriteF))
    return;
  // The globals, from the instructions that first use them; those the
  // writers above found must be the same.
  auto slot = [&](size_t at) {
    const void* p = nullptr;
    std::memcpy(&p, RipTarget(code, at, 3, 7), sizeof p);
    return p;
  };
  auto* const bezOutput = static_cast<ACBuffer* const*>(slot(0x15));
  g_savedStart = static_cast<PATH_ELEMENT**>(const_cast<void*>(slot(0x1c)));
  g_savedName = static_cast<const char*>(slot(0x33));
  g_savedEnd = static_cast<PATH_ELEMENT**>(const_cast<void*>(slot(0x51)));
  g_savedHintLists = static_cast<HINT_POINT***>(const_cast<void*>(slot(0x620)));
  g_savedSeveral = reinterpret_cast<bool*>(const_cast<char*>(RipTarget(code, 0x66, 3, 7)));
  g_savedLastSet = const_cast<char*>(RipTarget(code, 0x82, 2, 7));
  g_savedFirstFlex = reinterpret_cast<bool*>(const_cast<char*>(RipTarget(code, 0xb2, 2, 7)));
  g_savedNameFormat = RipTarget(code, kSaveNameFormat, 3, 7);
  g_savedAnyText = RipTarget(code, kSaveAnyText, 3, 7);
  const char* const hintSet = RipTarget(code, kSavedHintSetCall, 1, 5);
  const char* const stems = RipTarget(code, kSavedStemsCall, 1, 5);
  if (bezOutput != g_bezOutput || !g_savedStart || !g_savedEnd || !g_savedName || !g_savedHintLists ||
      RipTarget(code, 0xb9, 2, 10) != reinterpret_cast<const char*>(g_currentY) ||
      RipTarget(code, 0xc3, 2, 10) != reinterpret_cast<const char*>(g_currentX) ||
      RipTarget(code, 0x62e, 3, 7) != g_lineBlock || hintSet != frnd - kSavedHintSetFrom ||
      std::strcmp(g_savedNameFormat, "%% %s\n") != 0 || std::strcmp(g_savedAnyText, "%s") != 0)
    return;
  // The copied start: its lea made an absolute move of the same address
  // (movabs $format, %rsi).
  unsigned char* const stub =
      CopiedHeadMovingAbsolute(code, kSaveHead, kSaveNameFormat, 7, {0x48, 0xbe}, g_savedNameFormat);
  if (!stub) return;
  g_ownSaveFile = reinterpret_cast<SaveFileFn>(stub);
  g_savedStems = reinterpret_cast<SavedStemsFn>(const_cast<char*>(stems));
  g_directSave = RouteEntry(code, &g_saveCode, g_saveHead, SetSaveEntry);
#else
  (void)handle;
#endif
}

// Writes the text through `save` as the hinter calls it, with its errors
// ending the writing as they end a glyph: the jump's value, else 0.
__attribute__((noinline)) int SaveGuarded(LIBRARY& lib, SaveFileFn save) {
  lib.setErrorProc(&HinterStop);
  const int jumped = setjmp(g_hinterJump);
  if (jumped != 0) return 100 + jumped;
  save();
  return 0;
}

}  // namespace

bool AutohintLibrarySavesTextsDirectly() { return LoadedWith(g_directSave); }

const AUTOHINTANSWERSTEMS* AutohintLibraryAnswerStems(std::string_view answer) {
  const SAVED_ANSWER& saved = t_savedAnswer;
  if (!saved.known || answer.size() != saved.text.size() ||
      std::memcmp(answer.data(), saved.text.data(), answer.size()) != 0)
    return nullptr;
  return &saved.stems;
}

std::string AutohintLibrarySavedText(const std::vector<AUTOHINTSAVEDELEMENT>& path,
                                     const std::vector<std::vector<AUTOHINTSTEM>>& hintSets, bool round, size_t room,
                                     bool own) {
  LIBRARY& lib = Library();
  std::lock_guard<std::mutex> lock(lib.mutex);
  if (!lib.loaded || !g_directSave || !lib.setErrorProc) return "";
  std::vector<AUTOHINTELEMENT> plain;
  for (const AUTOHINTSAVEDELEMENT& a : path) plain.push_back(a.element);
  std::vector<PATH_ELEMENT> elements = LinkedPath(plain);
  for (size_t k = 0; k < path.size(); ++k) {
    char* const e = reinterpret_cast<char*>(&elements[k]);
    e[kSavedFlags] = char(path[k].flex ? kSavedFlex : 0);
    std::memcpy(e + kSavedHintSet, &path[k].hintSet, sizeof path[k].hintSet);
  }
  std::vector<std::vector<HINT_POINT>> points(hintSets.size());
  std::vector<HINT_POINT*> lists(std::max<size_t>(hintSets.size(), 1));  // the first read where none is given
  for (size_t s = 0; s < hintSets.size(); ++s) {
    std::vector<HINT_POINT>& set = points[s];
    set.resize(hintSets[s].size());
    for (size_t k = 0; k < set.size(); ++k) {
      const AUTOHINTSTEM& t = hintSets[s][k];
      const char* ends[2] = {};
      for (int e = 0; e < 2; ++e)
        if (t.counts[e] >= 0 && size_t(t.counts[e]) < elements.size())
          ends[e] = reinterpret_cast<const char*>(&elements[size_t(t.counts[e])]);
      set[k] = HINT_POINT{
          k + 1 < set.size() ? &set[k + 1] : nullptr, t.x0, t.y0, t.x1, t.y1, ends[0], ends[1], t.kind, false};
    }
    lists[s] = set.empty() ? nullptr : set.data();
  }
  // From the same state each time, all put back after.
  auto* const mutableRound = const_cast<bool*>(g_roundToInt);
  char* const name = const_cast<char*>(g_savedName);
  const bool roundWas = *mutableRound, severalWas = *g_savedSeveral, flexWas = *g_savedFirstFlex;
  ACBuffer* const outputWas = *g_bezOutput;
  PATH_ELEMENT* const startWas = *g_savedStart;
  PATH_ELEMENT* const endWas = *g_savedEnd;
  HINT_POINT** const listsWas = *g_savedHintLists;
  const int32_t xWas = *g_currentX, yWas = *g_currentY;
  std::string nameWas(name, 64), lastWas(g_savedLastSet, kLineBlockSize), blockWas(g_lineBlock, kLineBlockSize);
  ACBuffer* const buffer = lib.bufferNew(room);
  *g_bezOutput = buffer;
  *g_savedStart = elements.empty() ? nullptr : &elements.front();
  *g_savedEnd = elements.empty() ? nullptr : &elements.back();
  *g_savedHintLists = lists.data();
  std::memset(name, 0, 64);
  std::strcpy(name, "g1");
  *mutableRound = round;
  *g_savedSeveral = true;
  *g_savedFirstFlex = false;
  *g_currentX = *g_currentY = 0x5a5a5a5a;
  std::strcpy(g_savedLastSet, "last\n");
  std::strcpy(g_lineBlock, "block\n");
  if (own && !SetSaveEntry(true)) return "";
  const int rc = SaveGuarded(lib, reinterpret_cast<SaveFileFn>(g_saveCode));
  if (own) SetSaveEntry(false);
  char* data = nullptr;
  size_t length = 0;
  if (buffer) lib.bufferRead(buffer, &data, &length);
  std::string dump = "rc " + std::to_string(rc) + "\n" + std::string(data ? data : "", data ? length : 0) + "| " +
                     std::to_string(*g_currentX) + " " + std::to_string(*g_currentY) + " several " +
                     std::to_string(*g_savedSeveral) + " first flex " + std::to_string(*g_savedFirstFlex) + "\nlast " +
                     g_savedLastSet + "| counts";
  for (const PATH_ELEMENT& e : elements) dump += " " + std::to_string(SavedField(&e, kSavedCount));
  for (const std::vector<HINT_POINT>& set : points) {
    dump += " |";
    for (const HINT_POINT& h : set) dump += h.done ? " w" : " -";
  }
  if (buffer) lib.bufferFree(buffer);
  *mutableRound = roundWas;
  *g_savedSeveral = severalWas;
  *g_savedFirstFlex = flexWas;
  *g_bezOutput = outputWas;
  *g_savedStart = startWas;
  *g_savedEnd = endWas;
  *g_savedHintLists = listsWas;
  *g_currentX = xWas;
  *g_currentY = yWas;
  std::memcpy(name, nameWas.data(), 64);
  std::memcpy(g_savedLastSet, lastWas.data(), kLineBlockSize);
  std::memcpy(g_lineBlock, blockWas.data(), kLineBlockSize);
  return dump;
}

namespace {

// For each segment of a list, the hinter picks the best of the hint values
// with an edge near it (a function of its own with no symbol, the callee of
// FindBestHVals' first call, which asks a second one for each segment). A
// value is taken only where its own segment is the same or close to this
// one (CloseSegs: the path from either element to the other stays within
// a band round the two places, walked with an end point asked of each
// element). Its entry is pointed at BestValuesOfSegments, which picks as
// it does with the walks done in place, and the entry of CloseSegs at
// CloseSegments; the values are compared, the blue bands looked up and the
// pick reported by the module's own functions (through their entries).
// They are only changed where the end points are found directly, in the
// build whose code is known, by the first loader.
struct PICKED_VALUE {  // a hint value as the module lays it out, both segments
  PICKED_VALUE* next;
  int32_t value, spacing, initial;
  int32_t loc1, loc2;
  uint8_t flags;  // bit 0: a ghost's, bit 1: not yet picked
  HINT_SEGMENT *seg1, *seg2;
};
static_assert(offsetof(PICKED_VALUE, spacing) == 0xc && offsetof(PICKED_VALUE, loc1) == 0x14 &&
              offsetof(PICKED_VALUE, flags) == 0x1c && offsetof(PICKED_VALUE, seg1) == 0x20 &&
              offsetof(PICKED_VALUE, seg2) == 0x28 && offsetof(HINT_SEGMENT, max) == 0xc &&
              offsetof(HINT_SEGMENT, min) == 0x10 && offsetof(HINT_SEGMENT, value) == 0x18);
enum : size_t { kPickCloseSegs, kPickFindBestHVals, kPickNear, kPickBest, kPickBestOfSegments, kPickCount };
constexpr KNOWN_CODE kPickFunctions[kPickCount] = {{142, 0x8d7d0908911f38d2},
                                                   {137, 0x11673d356d01c178},
                                                   {268, 0x997dcfcc5ea5038e},
                                                   {492, 0x6762bb7d079be4c3},
                                                   {234, 0x80b8ed4d4a7c1313}};
// The calls that lead to the others: FindBestHVals' of the segments'
// picker, the picker's of the one-segment picker, CloseSegs' of its walk.
constexpr size_t kPickSegmentsCall = 0x50, kPickOneCall = 0x5f, kPickNearCall = 0x5a;
// The one-segment picker reads gMaxMerge and gPruneB through the module's
// slots of their addresses (instructions of 7 bytes, the 32 bits at 3).
constexpr size_t kMaxMergeLoad = 0x46, kPruneBLoad = 0xce;
constexpr int32_t kNearWalk = 0x6400, kNearBand = 0x1400;  // 100 and 20 units
using PickValuesFn = void (*)(HINT_SEGMENT* list, int first, PICKED_VALUE* values, int32_t blueCount,
                              const int32_t* blues, int32_t pruneCount, const int32_t* prunes, int vertical);
using CloseSegsFn = bool (*)(const HINT_SEGMENT* s1, const HINT_SEGMENT* s2, int vertical);
using PickCompareFn = bool (*)(const PICKED_VALUE* a, const PICKED_VALUE* b, int32_t factor, int32_t ghostShift);
using InBlueBandFn = bool (*)(int32_t loc, int32_t count, const int32_t* bands);
using ReportPickFn = void (*)(const HINT_SEGMENT* s, const PICKED_VALUE* best, int vertical);
PickCompareFn g_pickCompare = nullptr;
InBlueBandFn g_pickInBlueBand = nullptr;
ReportPickFn g_reportPick = nullptr;
const int32_t* g_maxMerge = nullptr;
const int32_t* g_pruneB = nullptr;
unsigned char* g_pickCode[2] = {};  // CloseSegs, the segments' picker
unsigned char g_pickHeads[2][kJumpSize] = {};
bool g_directPicks = false;

// Where the module's own GetEndPoint puts the end of `e`, in x (`V`) or y.
template <bool V>
__attribute__((noinline)) int32_t EndPlaceSlowly(const PATH_ELEMENT* e) {
  int32_t x = 0, y = 0;
  g_ownEndPoint(e, &x, &y);
  return V ? x : y;
}

// Whether the path from `from` round its contour reaches `to` with every
// end point's x (`V`) or y from `low` to `high`. A closing element's
// contour start is found once, for its end and the step past it.
template <bool V>
bool StaysNear(const PATH_ELEMENT* from, const PATH_ELEMENT* to, int32_t low, int32_t high) {
  const PATH_ELEMENT* e = from;
  for (;;) {
    const PATH_ELEMENT* const at = e->type == kClosePath ? StartOf(e) : e;
    const uint16_t type = at ? uint16_t(at->type) : uint16_t(kClosePath);
    const int32_t place = type <= kLineTo    ? (V ? at->x : at->y)
                          : type == kCurveTo ? (V ? at->x3 : at->y3)
                                             : EndPlaceSlowly<V>(e);
    if (place > high || place < low) return false;
    e = e->type == kClosePath ? at : e->next;
    if (e == from) return false;
    if (e == to) return true;
  }
}

bool CloseSegments(const HINT_SEGMENT* s1, const HINT_SEGMENT* s2, int vertical) {
  if (!s1 || !s2) return false;
  if (s1 == s2) return true;
  const PATH_ELEMENT* const e1 = s1->element;
  const PATH_ELEMENT* const e2 = s2->element;
  if (!e1 || !e2 || e1 == e2) return true;
  const int32_t loc1 = s1->loc, loc2 = s2->loc;
  const int32_t low = loc1 >= loc2 ? loc2 : loc1, high = loc1 >= loc2 ? loc1 : loc2;
  if (Wrapped(high, low) > kNearWalk) return false;
  const int32_t bandLow = Wrapped(low, kNearBand), bandHigh = Added(high, kNearBand);
  if (uint8_t(vertical) != 0)
    return StaysNear<true>(e1, e2, bandLow, bandHigh) || StaysNear<true>(e2, e1, bandLow, bandHigh);
  return StaysNear<false>(e1, e2, bandLow, bandHigh) || StaysNear<false>(e2, e1, bandLow, bandHigh);
}

// Whether the segment's span, negated, lies within one of the bands of
// `prunes` (pairs, `count` numbers).
[[gnu::always_inline]] inline bool InPruneBand(const HINT_SEGMENT* s, int32_t count, const int32_t* prunes) {
  const int32_t a = Wrapped(0, s->max), b = Wrapped(0, s->min);
  const int32_t low = b < a ? b : a, high = b < a ? a : b;
  for (int32_t k = 0; k < count; k += 2)
    if (prunes[k] <= low && prunes[k + 1] >= high) return true;
  return false;
}

// The distance of `loc` from `at` as Magnitude finds it, with no branch on
// its sign (a value lies on either side of a segment as often).
[[gnu::always_inline]] inline int32_t PickDistance(int32_t loc, int32_t at) {
  const uint32_t d = uint32_t(loc) - uint32_t(at), sign = uint32_t(int32_t(d) >> 31);
  return int32_t((d ^ sign) - sign);
}

// The best value for `s` of those with their first (`kFirst`) or second
// edge near it; `linked`: of those that are not ghosts, else of those whose
// segment there is close to `s`.
template <bool kLinked, bool kFirst>
PICKED_VALUE* BestValueOf(const HINT_SEGMENT* s, PICKED_VALUE* values, int32_t blueCount, const int32_t* blues,
                          int32_t pruneCount, const int32_t* prunes, int vertical) {
  const int32_t loc = s->loc;
  const int32_t maxMerge = *g_maxMerge;
  const int closeVertical = uint8_t(vertical) ^ 1;
  PICKED_VALUE* best = nullptr;
  for (PICKED_VALUE* v = values; v; v = v->next) {
    if (PickDistance(loc, kFirst ? v->loc1 : v->loc2) > maxMerge) continue;
    if (kLinked) {
      if (v->flags & 1) continue;
    } else {
      const HINT_SEGMENT* const other = kFirst ? v->seg1 : v->seg2;
      if (other != s && !CloseSegments(s, other, closeVertical)) continue;
    }
    if (best) {
      const bool later = best->value == v->value && best->spacing == v->spacing && v->initial > best->initial;
      if (!later && !g_pickCompare(v, best, 1000, 3)) continue;
    }
    if (v->spacing > 0 || g_pickInBlueBand(loc, blueCount, blues)) {
      best = v;
      continue;
    }
    if (pruneCount > 0 && InPruneBand(s, pruneCount, prunes)) continue;
    if (v->value > 0xff || int32_t(uint32_t(v->value) << 10) >= *g_pruneB) best = v;
  }
  g_reportPick(s, best, uint8_t(vertical));
  return best;
}

// Gives each segment of `list` its best value of those with their first
// (`kFirst`) or second edge near it: where that is a ghost, the best that is
// not one if it is strong enough; none where it is weak.
template <bool kFirst>
void BestValuesOf(HINT_SEGMENT* list, PICKED_VALUE* values, int32_t blueCount, const int32_t* blues, int32_t pruneCount,
                  const int32_t* prunes, int vertical) {
  for (HINT_SEGMENT* s = list; s; s = s->next) {
    PICKED_VALUE* best = BestValueOf<false, kFirst>(s, values, blueCount, blues, pruneCount, prunes, vertical);
    if (best && (best->flags & 1)) {
      PICKED_VALUE* const linked = BestValueOf<true, kFirst>(s, values, blueCount, blues, pruneCount, prunes, vertical);
      if (linked && linked->value > 0x1ff) best = linked;
    }
    if (best && best->value <= 0xf) best = nullptr;
    if (best) best->flags &= 0xfd;
    s->value = reinterpret_cast<HINT_VALUE*>(best);
  }
}

void BestValuesOfSegments(HINT_SEGMENT* list, int first, PICKED_VALUE* values, int32_t blueCount, const int32_t* blues,
                          int32_t pruneCount, const int32_t* prunes, int vertical) {
  if (uint8_t(first) != 0)
    BestValuesOf<true>(list, values, blueCount, blues, pruneCount, prunes, vertical);
  else
    BestValuesOf<false>(list, values, blueCount, blues, pruneCount, prunes, vertical);
}

const void* const kPickEntries[2] = {reinterpret_cast<const void*>(&CloseSegments),
                                     reinterpret_cast<const void*>(&BestValuesOfSegments)};

bool SetPickEntries(bool own) { return SetEntries(g_pickCode, g_pickHeads, kPickEntries, 2, own); }

// The function a call (e8, then 32 bits) at `at` of `code` reaches (null
// when it is no such call).
const char* PickCallee(const char* code, size_t at) {
  if (static_cast<unsigned char>(code[at]) != 0xe8) return nullptr;
  return RipTarget(code, at, 1, 5);
}

void PickValuesDirectly(void* handle) {
#if defined(__x86_64__)
  if (!g_directEndPoints) return;
  const char* code[kPickCount] = {};
  const char* end = nullptr;
  if (!FunctionRange(handle, "CloseSegs", &code[kPickCloseSegs], &end) ||
      size_t(end - code[kPickCloseSegs]) != kPickFunctions[kPickCloseSegs].size ||
      !FunctionRange(handle, "FindBestHVals", &code[kPickFindBestHVals], &end) ||
      size_t(end - code[kPickFindBestHVals]) != kPickFunctions[kPickFindBestHVals].size ||
      !Symbol(handle, "CompareValues", &g_pickCompare) || !Symbol(handle, "InBlueBand", &g_pickInBlueBand) ||
      !Symbol(handle, "ReportFndBstVal", &g_reportPick))
    return;
  code[kPickNear] = PickCallee(code[kPickCloseSegs], kPickNearCall);
  code[kPickBestOfSegments] = PickCallee(code[kPickFindBestHVals], kPickSegmentsCall);
  if (!code[kPickNear] || !code[kPickBestOfSegments]) return;
  code[kPickBest] = PickCallee(code[kPickBestOfSegments], kPickOneCall);
  if (!code[kPickBest]) return;
  for (size_t k = 0; k < kPickCount; ++k)
    if (Fnv1a(reinterpret_cast<const unsigned char*>(code[k]), kPickFunctions[k].size) != kPickFunctions[k].bytes)
      return;
  std::memcpy(&g_maxMerge, RipTarget(code[kPickBest], kMaxMergeLoad, 3, 7), sizeof g_maxMerge);
  std::memcpy(&g_pruneB, RipTarget(code[kPickBest], kPruneBLoad, 3, 7), sizeof g_pruneB);
  if (!g_maxMerge || !g_pruneB) return;
  g_pickCode[0] = reinterpret_cast<unsigned char*>(const_cast<char*>(code[kPickCloseSegs]));
  g_pickCode[1] = reinterpret_cast<unsigned char*>(const_cast<char*>(code[kPickBestOfSegments]));
  for (size_t k = 0; k < 2; ++k) std::memcpy(g_pickHeads[k], g_pickCode[k], kJumpSize);
  g_directPicks = SetPickEntries(false);
#else
  (void)handle;
#endif
}

// HorzQuo's and VertQuo's weighting (their one callee, some 39 instructions
// a call with its call of acpflttofix) is a table of five straight steps
// over the quotient. Our quotients take those steps in place
// (WeighedQuotient) once the module's weighting is the hashed one and its
// constants, and acpflttofix's, are those of the table.
struct WEIGHING_CONSTANT {
  size_t at;  // the load's offset in its function (f3 0f op modrm, then 32 bits)
  uint32_t bits;
};
constexpr WEIGHING_CONSTANT kWeighingConstants[] = {
    {0x04, kQuotientBounds[0]},  {0x21, kQuotientSlopes[0]},  {0x29, kQuotientWeights[0]}, {0x60, kQuotientBounds[1]},
    {0x71, kQuotientSlopes[1]},  {0x79, kQuotientWeights[1]}, {0x88, kQuotientBounds[2]},  {0xc4, kQuotientSlopes[2]},
    {0xcc, kQuotientWeights[2]}, {0x95, kQuotientBounds[3]},  {0xa6, kQuotientSlopes[3]},  {0xe0, kQuotientBounds[4]},
    {0xf1, kQuotientSlopes[4]}};
// The last two steps' weights are the module's registers holding the first
// two bounds.
static_assert(kQuotientWeights[3] == kQuotientBounds[1] && kQuotientWeights[4] == kQuotientBounds[0]);
constexpr size_t kWeighingFixCall = 0x3c;  // the weighting's call of acpflttofix
constexpr uint64_t kFixedOfBytes = 0x59d0160758b26022;
// acpflttofix's bounds (a comiss, then a movss) and its scale (a mulss).
constexpr WEIGHING_CONSTANT kFixedOfConstants[] = {{0x04, 0x4b000000}, {0x12, 0xcb000000}, {0x1f, 0x43800000}};

bool WeighingConstantIs(const char* code, size_t at, size_t disp, size_t length, uint32_t bits) {
  uint32_t v = 0;
  std::memcpy(&v, RipTarget(code, at, disp, length), sizeof v);
  return v == bits;
}

void WeighQuotientsInPlace(void* handle) {
#if defined(__x86_64__)
  if (!g_directQuotients || !g_weigh) return;
  const char* const weigh = reinterpret_cast<const char*>(g_weigh);
  const char* fix = nullptr;
  const char* end = nullptr;
  if (!FunctionRange(handle, "acpflttofix", &fix, &end) || size_t(end - fix) != 50 ||
      Fnv1a(reinterpret_cast<const unsigned char*>(fix), 50) != kFixedOfBytes)
    return;
  if (static_cast<unsigned char>(weigh[kWeighingFixCall]) != 0xe8 || RipTarget(weigh, kWeighingFixCall, 1, 5) != fix)
    return;
  for (const WEIGHING_CONSTANT& c : kWeighingConstants)
    if (!WeighingConstantIs(weigh, c.at, 4, 8, c.bits)) return;
  if (!WeighingConstantIs(fix, kFixedOfConstants[0].at, 3, 7, kFixedOfConstants[0].bits)) return;
  for (size_t k = 1; k < 3; ++k)
    if (!WeighingConstantIs(fix, kFixedOfConstants[k].at, 4, 8, kFixedOfConstants[k].bits)) return;
  g_weighsInPlace = true;
#else
  (void)handle;
#endif
}

// The per-element helpers of GenHPts and GenVPts ask of a line and the
// element after (or before) it whether the path turns there nearer a right
// angle than straight on or back: the cosine squared of the turn, rounded to
// thousandths, at most a half (a function with no symbol, some 100
// instructions a call with its four acfixtopflt calls). Its entry is pointed
// at SharpBend, which takes the same float steps with the conversions in
// place. It is found as the helper's callee, the helper as GenHPts'.
constexpr size_t kGenBendHelperCall = 0x187;   // GenHPts' call of its helper for the element after
constexpr size_t kBendHelperSharpCall = 0xfb;  // that helper's call of the bend test
constexpr KNOWN_FUNCTION kSharpBendFunctions[2] = {{nullptr, 0x25d, 0x07c2d409607a9606},
                                                   {nullptr, 0xfd, 0xd7ff79600461e48b}};
constexpr size_t kSharpBendScale[2] = {0xb8, 0xcd};  // its loads of 1000 (the rounding's scale)
constexpr size_t kSharpBendHalf = 0xc5;              // its load of a half
constexpr size_t kSharpBendConversions[4] = {0x3a, 0x4a, 0x59, 0x65};
unsigned char* g_sharpBendCode = nullptr;
unsigned char g_sharpBendHead[kJumpSize] = {};
bool g_directSharpBends = false;

bool SharpBend(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const float ax = Units(int32_t(uint32_t(x1) - uint32_t(x0))), ay = Units(int32_t(uint32_t(y1) - uint32_t(y0)));
  const float bx = Units(int32_t(uint32_t(x2) - uint32_t(x1))), by = Units(int32_t(uint32_t(y2) - uint32_t(y1)));
  const float dot = ax * bx + ay * by;
  const float cos2 = (dot * dot) / ((ax * ax + ay * ay) * (bx * bx + by * by));
  // Rounded to thousandths (halves away from zero), then divided back, it
  // is at most a half exactly where it is below 500.5 thousandths: no
  // quotient of a whole number over 1000 lies between 0.5 and 0.501, and a
  // quotient that is not a number is neither.
  return cos2 * 1000.0f < 500.5f;
}

bool SetSharpBendEntry(bool own) {
  return SetEntry(g_sharpBendCode, &g_sharpBendHead, reinterpret_cast<const void*>(&SharpBend), own);
}

void FindSharpBendsDirectly(void* handle) {
#if defined(__x86_64__)
  const char* gen = nullptr;
  const char* end = nullptr;
  if (!FunctionRange(handle, "GenHPts", &gen, &end) || !CalledFrom(gen, kGenBendHelperCall)) return;
  const char* const helper = CalledFrom(gen, kGenBendHelperCall);
  if (!KnownFunction(helper, kSharpBendFunctions[0].size, kSharpBendFunctions[0].bytes) ||
      static_cast<unsigned char>(helper[kBendHelperSharpCall]) != 0xe8)
    return;
  const char* const sharp = RipTarget(helper, kBendHelperSharpCall, 1, 5);
  if (!KnownFunction(sharp, kSharpBendFunctions[1].size, kSharpBendFunctions[1].bytes)) return;
  const char* fix = nullptr;
  if (!FunctionRange(handle, "acfixtopflt", &fix, &end) || size_t(end - fix) != 21 ||
      !KnownFunction(fix, 21, 0x3763a64c54f27069))
    return;
  for (const size_t at : kSharpBendConversions)
    if (RipTarget(sharp, at, 1, 5) != fix) return;
  for (const size_t at : kSharpBendScale)
    if (!WeighingConstantIs(sharp, at, 4, 8, 0x447a0000)) return;
  if (!WeighingConstantIs(sharp, kSharpBendHalf, 4, 8, 0x3f000000)) return;
  g_directSharpBends = RouteEntry(sharp, &g_sharpBendCode, g_sharpBendHead, SetSharpBendEntry);
#else
  (void)handle;
#endif
}

}  // namespace

#if defined(__x86_64__)
// Where an element's segments conflict, the hinter's check of them goes on
// in its own code, past its first part (the walk of the list, which has no
// state but its frame): vx_hinter_conflict_go_on makes that frame as the
// function would (its pushes, its room and stack guard, the element in
// %rbx, the direction in %r12 and %r13, the flag in %rbp, the rest of the
// list in %r14) and jumps to `at`, so that the function returns from there
// to the caller. vx_hinter_carry_go_on does the same for the carrying of
// segments back along a contour, where the element in %rbx is the one
// whose previous is taken next (the module then reads through a null one
// as it would have), the place in %rbp and the list in %r12.
extern "C" {
__attribute__((visibility("hidden"))) bool vx_hinter_conflict_go_on(void* e, int flag, int vertical, const void* rest,
                                                                    const void* at);
__attribute__((visibility("hidden"))) void vx_hinter_carry_go_on(void* e, int vertical, int32_t loc, void* list,
                                                                 const void* at);
}
asm(R"(
  .text
  .p2align 4
  .globl vx_hinter_conflict_go_on
  .hidden vx_hinter_conflict_go_on
  .type vx_hinter_conflict_go_on, @function
vx_hinter_conflict_go_on:
  pushq %r15
  pushq %r14
  pushq %r13
  pushq %r12
  pushq %rbp
  pushq %rbx
  subq $0x58, %rsp
  movq %fs:0x28, %rax
  movq %rax, 0x48(%rsp)
  xorl %eax, %eax
  movq %rdi, %rbx
  movl %edx, %r12d
  movl %edx, %r13d
  movzbl %sil, %ebp
  movq %rcx, %r14
  jmpq *%r8
  .size vx_hinter_conflict_go_on, .-vx_hinter_conflict_go_on
  .p2align 4
  .globl vx_hinter_carry_go_on
  .hidden vx_hinter_carry_go_on
  .type vx_hinter_carry_go_on, @function
vx_hinter_carry_go_on:
  pushq %r14
  pushq %r13
  movl %esi, %r13d
  pushq %r12
  pushq %rbp
  movl %edx, %ebp
  pushq %rbx
  movq %rdi, %rbx
  subq $0x10, %rsp
  movq %fs:0x28, %rax
  movq %rax, 0x8(%rsp)
  xorl %eax, %eax
  movq %rcx, %r12
  jmpq *%r8
  .size vx_hinter_carry_go_on, .-vx_hinter_carry_go_on
)");
#endif

namespace {

// Before it adds its extra hints, the hinter looks at each element's
// segments (two functions of its own with no symbol, AutoExtraHints'
// callees, each called twice an element, once for each direction):
// - whether a segment of the list conflicts with the hint of the one before
//   it (TestHintLst of the rest of the list against that hint), where it
//   then resolves the conflict;
// - whether the elements before an element round its contour, up to one
//   with segments of its own, end within 100 units of where it ends: those
//   are given its list, marked as a copy.
// Nearly every call of either finds nothing to do, and most of their time
// is their frames. Their entries are pointed at ElementSegmentsConflict and
// CarrySegments, which walk as they do, with no frame where there is
// nothing to do; a conflict goes on in the module's own code, with its
// frame made as its own first part leaves it, as does a walk that reaches
// an element with nothing before it. The hints are tested by the module's
// TestHintLst (through its entry), or by TestHintList's own code with the
// flag known where that entry goes to it. They are only changed where the end
// points are found directly, in the build whose code is known, by the first
// loader.
enum : size_t { kExtraAuto, kExtraConflict, kExtraCarry, kExtraCount };
constexpr KNOWN_CODE kExtraFunctions[kExtraCount] = {
    {2822, 0x4ff532d9aa0a4719}, {2313, 0x7884d9c177ea934a}, {325, 0x510bd4f69d48019d}};
// AutoExtraHints' first calls of each, and where each goes on.
constexpr size_t kExtraConflictCall = 0xa3, kExtraCarryCall = 0x11d;
constexpr size_t kConflictGoesOn = 0x98, kCarryGoesOn = 0x88;
constexpr size_t kConflictEditGlyphLoad = 0x5b9;  // the conflict check's load of gEditGlyph's address
constexpr size_t kCarryFlags = 0x30;    // in a path element: bit 0 a vertical list's copy, bit 1 a horizontal's
constexpr int32_t kCarryNear = 0x6400;  // 100 units
using ExtraConflictFn = bool (*)(PATH_ELEMENT* e, int flag, int vertical);
using ExtraCarryFn = void (*)(PATH_ELEMENT* e, int vertical, int32_t loc);
using ExtraTestFn = int (*)(const SEGMENT_LIST* list, const HINT_VALUE* hints, int flag, int all);
ExtraTestFn g_extraTest = nullptr;  // TestHintLst's entry
const char* g_conflictGoesOn = nullptr;
const char* g_carryGoesOn = nullptr;
bool* g_extraEditGlyph = nullptr;    // gEditGlyph: whether a conflict may be resolved by splitting a curve
unsigned char* g_extraCode[2] = {};  // the conflict check, the carrying
unsigned char g_extraHeads[2][kJumpSize] = {};
bool g_directExtras = false;

// The rest of a list against the hint of the segment before it: `K` 0
// through TestHintLst's entry, else as TestHintList answers with the flag
// known (1 clear, 2 set), where the entry goes to it.
template <int K>
[[gnu::always_inline]] inline int RestOfListTest(const SEGMENT_LIST* rest, const HINT_VALUE* hint, int tested) {
  if constexpr (K == 0) {
    return g_extraTest(rest, hint, tested, 0);
  } else {
    if (LongHintList(hint)) return g_ownTestHintList(rest, hint, tested, 0);
    return TestHintListIn<K == 2, false>(rest, hint, tested, 0);
  }
}

template <int K>
[[gnu::always_inline]] inline bool ListSegmentsConflictBy(PATH_ELEMENT* e, int flag, int vertical,
                                                          const SEGMENT_LIST* list, int tested) {
  for (const SEGMENT_LIST *before = list, *rest = list->next; rest; before = rest, rest = rest->next) {
    const HINT_VALUE* const hint = before->link->segment->value;
    if (hint && RestOfListTest<K>(rest, hint, tested) == 0)
      return vx_hinter_conflict_go_on(e, flag, vertical, rest, g_conflictGoesOn);
  }
  return false;
}

// The walk of a list of two segments or more.
__attribute__((noinline)) bool ListSegmentsConflict(PATH_ELEMENT* e, int flag, int vertical, const SEGMENT_LIST* list) {
  const int tested = uint8_t(flag);
  if (!g_directHintLists) return ListSegmentsConflictBy<0>(e, flag, vertical, list, tested);
  if (tested != 0) return ListSegmentsConflictBy<2>(e, flag, vertical, list, tested);
  return ListSegmentsConflictBy<1>(e, flag, vertical, list, tested);
}

// A list of one segment or none (most) is answered with no frame.
bool ElementSegmentsConflict(PATH_ELEMENT* e, int flag, int vertical) {
  const SEGMENT_LIST* const list = SegmentsOf(e, uint8_t(vertical) != 0);
  if (!list || !list->next) return false;
  return ListSegmentsConflict(e, flag, vertical, list);
}

// The walk back from `e`, whose list is `list`.
template <bool V>
__attribute__((noinline)) void CarryListBack(PATH_ELEMENT* e, int vertical, int32_t loc, SEGMENT_LIST* list) {
  constexpr unsigned char kCopy = V ? 1 : 2;
  PATH_ELEMENT* p = e;
  for (;;) {
    if (p->type == kMoveTo) p = const_cast<PATH_ELEMENT*>(ClosingOf(p));
    if (!p || !p->prev) return vx_hinter_carry_go_on(p, vertical, loc, list, g_carryGoesOn);
    p = p->prev;
    if (SegmentsOf(p, V)) return;
    int32_t x = 0, y = 0;
    EndPointOf(p, &x, &y);
    if (Magnitude(Wrapped(V ? y : x, loc)) > kCarryNear) return;
    reinterpret_cast<unsigned char*>(p)[kCarryFlags] |= kCopy;
    SetSegments(p, V, list);
  }
}

// An element with no list of its own, or whose previous has one (most), is
// answered with no frame.
template <bool V>
[[gnu::always_inline]] inline void CarrySegmentsOf(PATH_ELEMENT* e, int vertical, int32_t loc) {
  SEGMENT_LIST* const list = SegmentsOf(e, V);
  if (!list || (reinterpret_cast<const unsigned char*>(e)[kCarryFlags] & (V ? 1 : 2))) return;
  if (e->type != kMoveTo && e->prev && SegmentsOf(e->prev, V)) return;
  CarryListBack<V>(e, vertical, loc, list);
}

void CarrySegments(PATH_ELEMENT* e, int vertical, int32_t loc) {
  if (uint8_t(vertical) != 0) {
    CarrySegmentsOf<true>(e, vertical, loc);
  } else {
    CarrySegmentsOf<false>(e, vertical, loc);
  }
}

const void* const kExtraEntries[2] = {reinterpret_cast<const void*>(&ElementSegmentsConflict),
                                      reinterpret_cast<const void*>(&CarrySegments)};

bool SetExtraEntries(bool own) { return SetEntries(g_extraCode, g_extraHeads, kExtraEntries, 2, own); }

void CheckExtraSegmentsDirectly(void* handle) {
#if defined(__x86_64__)
  if (!g_directEndPoints) return;
  const char* code[kExtraCount] = {};
  const char* end = nullptr;
  if (!FunctionRange(handle, "AutoExtraHints", &code[kExtraAuto], &end) ||
      size_t(end - code[kExtraAuto]) != kExtraFunctions[kExtraAuto].size ||
      !Symbol(handle, "TestHintLst", &g_extraTest))
    return;
  code[kExtraConflict] = PickCallee(code[kExtraAuto], kExtraConflictCall);
  code[kExtraCarry] = PickCallee(code[kExtraAuto], kExtraCarryCall);
  if (!code[kExtraConflict] || !code[kExtraCarry]) return;
  for (size_t k = 0; k < kExtraCount; ++k)
    if (Fnv1a(reinterpret_cast<const unsigned char*>(code[k]), kExtraFunctions[k].size) != kExtraFunctions[k].bytes)
      return;
  std::memcpy(&g_extraEditGlyph, RipTarget(code[kExtraConflict], kConflictEditGlyphLoad, 3, 7),
              sizeof g_extraEditGlyph);
  if (!g_extraEditGlyph) return;
  g_conflictGoesOn = code[kExtraConflict] + kConflictGoesOn;
  g_carryGoesOn = code[kExtraCarry] + kCarryGoesOn;
  KeepHeads(g_extraCode, g_extraHeads, code + kExtraConflict, 2);
  g_directExtras = SetExtraEntries(false);
#else
  (void)handle;
#endif
}

// Once the pairs are weighed, the hinter drops each value that a much
// stronger one near it makes needless (PruneVVals, PruneHVals: each value of
// the list against every other, the stronger one's segments asked whether
// they are close to its own, CloseSegs), reporting why, then takes the
// dropped ones out of the list (DoPrune, their tail call). That is some
// 5 K lists and millions of pairs a font of DejaVu's size, most of them
// passed over after a few tests the module makes in a longer order. The two
// entries are pointed at PruneVerticalValues and PruneHorizontalValues,
// which make the same tests with the same results, ask CloseSegments
// (CloseSegs' entry goes there) in the same order, and call the module's
// own InBlueBand, reports and DoPrune. They are only changed where the
// values are picked directly, in the build whose code is known, by the
// first loader.
constexpr KNOWN_FUNCTION kPruneFunctions[] = {{"PruneVVals", 1329, 0xfa19917b7407684e},
                                              {"PruneHVals", 1880, 0x23991d7428a36c84},
                                              {"DoPrune", 106, 0xc07b44135696721b}};
enum : size_t { kPruneV, kPruneH, kPruneDo, kPruneFunctionCount };
// Their calls (and tail jumps) of the functions they rely on.
constexpr size_t kPruneVClose = 0x116, kPruneVReport = 0x2d8, kPruneVDo = 0x31b;
constexpr size_t kPruneHBand = 0x73, kPruneHClose = 0x242, kPruneHReport = 0x539, kPruneHDo = 0x55f;
// The globals PruneHVals reads, by its 7-byte loads of their addresses;
// PruneVVals loads the list's first.
enum : size_t {
  kPruneSlotValues,
  kPruneSlotTop,
  kPruneSlotLenTop,
  kPruneSlotBot,
  kPruneSlotLenBot,
  kPruneSlotAligns,
  kPruneSlotStems,
  kPruneSlotCount
};
constexpr size_t kPruneSlots[kPruneSlotCount] = {0xe, 0x49, 0x6a, 0x78, 0x87, 0x13c, 0x148};
using PruneReportFn = void (*)(PICKED_VALUE* value, PICKED_VALUE* by, int why);
struct PRUNE_GLOBALS {
  PICKED_VALUE** values;
  const int32_t *top, *lenTop, *bot, *lenBot;
  const uint8_t *doAligns, *doStems;
  PruneReportFn reportV, reportH;
  void (*doPrune)();
};
PRUNE_GLOBALS g_prunes = {};
unsigned char* g_pruneCode[2] = {};  // PruneVVals, PruneHVals
unsigned char g_pruneHeads[2][kJumpSize] = {};
unsigned char* g_pruneReportCode[2] = {};  // ReportPruneVVal, ReportPruneHVal (for the tests)
unsigned char g_pruneReportHeads[2][kJumpSize] = {};
bool g_directPrunes = false;

constexpr uint8_t kPruned = 2;
constexpr int32_t kPruneReach = 0xa00;  // 10 units

// Whether `a` is within a unit of `b`.
[[gnu::always_inline]] inline bool PruneNear(int32_t a, int32_t b) {
  return uint32_t(a) - uint32_t(b) + 0xffu <= 0x1feu;
}
// Whether `val` is more than `k` times `v`, where `v` is small enough to be
// so multiplied (the module takes a larger `v` as never so).
[[gnu::always_inline]] inline bool PruneTimes(int32_t val, int32_t v, uint32_t k, int32_t most) {
  return v <= most && val > int32_t(uint32_t(v) * k);
}
[[gnu::always_inline]] inline bool PruneGreater(int32_t val, int32_t v) { return PruneTimes(val, v, 3, 0x2aaaaaa9); }
// Whether `val` is more than three tenths of `v`: by products where both
// fit, else by quotients.
[[gnu::always_inline]] inline bool PruneNotLess(int32_t val, int32_t v) {
  if (val <= 0xccccccb && v <= 0x2aaaaaa9) return int32_t(uint32_t(v) * 3u) < int32_t(uint32_t(val) * 10u);
  return v / 10 < val / 3;
}
// Whether the two pairs of segments are close: both, or (where `either`)
// one of them.
[[gnu::always_inline]] inline bool PruneClose(bool either, const HINT_SEGMENT* a1, const HINT_SEGMENT* b1,
                                              const HINT_SEGMENT* a2, const HINT_SEGMENT* b2, int vertical) {
  if (either) return CloseSegments(a1, b1, vertical) || CloseSegments(a2, b2, vertical);
  return CloseSegments(a1, b1, vertical) && CloseSegments(a2, b2, vertical);
}

// The value being tested, its edges and segments as the loops over the
// others hold them, with the bounds their first tests take.
struct PRUNE_SIDE {
  int32_t v, loc1, loc2, span;
  HINT_SEGMENT *seg1, *seg2;
  int32_t thrice;                // more than three times `v` is more than this
  int32_t reach1, reach2;        // loc1 10 units less (vertical) or more, loc2 10 units more or less
  uint32_t near1, near2;         // an edge within a unit of loc1 (loc2) is one this much more is at most 0x1fe
  bool segments;                 // both segments there
  bool ghost, inBlue2, inBlue1;  // horizontal only: a ghost's; the top, the bottom in a blue zone
};

PRUNE_SIDE PruneSideOf(const PICKED_VALUE* s, bool vertical) {
  PRUNE_SIDE side = {};
  side.v = s->value;
  side.loc1 = s->loc1;
  side.loc2 = s->loc2;
  side.span = Magnitude(Wrapped(s->loc1, s->loc2));
  side.seg1 = s->seg1;
  side.seg2 = s->seg2;
  side.thrice = side.v <= 0x2aaaaaa9 ? int32_t(uint32_t(side.v) * 3u) : INT32_MAX;
  side.reach1 = vertical ? Wrapped(side.loc1, kPruneReach) : Added(side.loc1, kPruneReach);
  side.reach2 = vertical ? Added(side.loc2, kPruneReach) : Wrapped(side.loc2, kPruneReach);
  side.near1 = 0xffu - uint32_t(side.loc1);
  side.near2 = 0xffu - uint32_t(side.loc2);
  side.segments = side.seg1 && side.seg2;
  return side;
}

// Why the value of `side` (of left edge `lft`, right edge `rht`) is
// dropped for `p`, more than three times as strong and not at the same
// edges, or 0. `otherLeft` and `otherRight` are kept from one `p` to the
// next: never both, since both give 4.
__attribute__((noinline)) int VerticalPruneOf(const PRUNE_SIDE& side, const PICKED_VALUE* p, bool* otherLeft,
                                              bool* otherRight) {
  const int32_t val = side.v, v = p->value;
  const int32_t lft = side.loc1, rht = side.loc2, l = p->loc1, r = p->loc2;
  HINT_SEGMENT *const seg1 = side.seg1, *const seg2 = side.seg2, *const sg1 = p->seg1, *const sg2 = p->seg2;
  if (r <= side.reach2 && side.reach1 <= l && PruneClose(PruneTimes(v, val, 50, 0x63ff), seg1, sg1, seg2, sg2, 1))
    return 1;
  if (!side.segments) return 0;
  const bool nearLeft = PruneNear(l, lft), nearRight = PruneNear(r, rht);
  if (nearLeft) {
    if (!*otherLeft && PruneNotLess(v, val) && Magnitude(Wrapped(l, r)) < side.span && CloseSegments(seg1, sg1, 1))
      *otherLeft = true;
    if (seg2->type == kPairLine && CloseSegments(seg1, sg1, 1)) return 2;
  }
  if (nearRight) {
    if (!*otherRight && PruneNotLess(v, val) && Magnitude(Wrapped(l, r)) < side.span && CloseSegments(seg2, sg2, 1))
      *otherRight = true;
    if (seg1->type == kPairLine && CloseSegments(seg2, sg2, 1)) return 3;
  }
  return *otherLeft && *otherRight ? 4 : 0;
}

void PruneVerticalValues() {
  const PRUNE_GLOBALS& g = g_prunes;
  for (PICKED_VALUE* s = *g.values; s; s = s->next) {
    const PRUNE_SIDE side = PruneSideOf(s, true);
    bool otherLeft = false, otherRight = false;
    for (PICKED_VALUE* p = *g.values; p; p = p->next) {
      // Nothing is tested further for a value not more than three times
      // as strong, or at the same edges; nor for one that neither reaches
      // over this one nor has an edge within a unit of one of its own (no
      // other test can drop it: the two flags are never both set before).
      if (p->value <= side.thrice) continue;
      const int32_t l = p->loc1, r = p->loc2;
      if (l == side.loc1 && r == side.loc2) continue;
      if ((r > side.reach2 || side.reach1 > l) &&
          (!side.segments || (uint32_t(l) + side.near1 > 0x1feu && uint32_t(r) + side.near2 > 0x1feu)))
        continue;
      if (const int why = VerticalPruneOf(side, p, &otherLeft, &otherRight)) {
        g.reportV(s, p, why);
        s->flags |= kPruned;
        break;
      }
    }
  }
  g.doPrune();
}

// The horizontal tests, of the value of `side` (bottom edge `bot`, top
// edge `top`) against `p`, not passed over for its flags or its edges.
__attribute__((noinline)) int HorizontalPruneOf(const PRUNE_SIDE& side, const PICKED_VALUE* p, bool* otherTop,
                                                bool* otherBot) {
  const int32_t v = side.v, val = p->value;
  const int32_t bot = side.loc1, top = side.loc2, b = p->loc1, t = p->loc2;
  HINT_SEGMENT *const seg1 = side.seg1, *const seg2 = side.seg2, *const sg1 = p->seg1, *const sg2 = p->seg2;
  const bool greater = val > side.thrice;
  if (greater && side.reach2 <= t && side.reach1 >= b &&
      PruneClose(PruneTimes(val, v, 50, 0x63ff), seg1, sg1, seg2, sg2, 0) &&
      (v <= 0xfff || ((!side.inBlue2 || t == top) && (!side.inBlue1 || b == bot))))
    return 5;
  if (!side.segments) return 0;
  const bool nearBot = PruneNear(b, bot), nearTop = PruneNear(t, top);
  if (nearBot) {
    if (greater && !side.inBlue2 && seg2->type == kPairLine && CloseSegments(seg1, sg1, 0)) return 6;
    if (!*otherTop && PruneNotLess(val, v) && Magnitude(Wrapped(t, b)) < side.span && CloseSegments(seg1, sg1, 0))
      *otherTop = true;
  }
  if (nearTop) {
    if (greater && !side.inBlue1 && seg2->type == kPairLine && CloseSegments(seg1, sg1, 0)) return 7;
    if (!*otherBot && PruneNotLess(val, v) && Magnitude(Wrapped(t, b)) < side.span && CloseSegments(seg2, sg2, 0))
      *otherBot = true;
  }
  return *otherTop && *otherBot ? 8 : 0;
}

void PruneHorizontalValues() {
  const PRUNE_GLOBALS& g = g_prunes;
  // A value already dropped is passed over unless only stems are hinted.
  const bool passPruned = *g.doAligns != 0 || *g.doStems == 0;
  for (PICKED_VALUE* s = *g.values; s; s = s->next) {
    PRUNE_SIDE side = PruneSideOf(s, false);
    side.ghost = (s->flags & 1) != 0;
    side.inBlue2 = g_pickInBlueBand(side.loc2, *g.lenTop, g.top);
    side.inBlue1 = g_pickInBlueBand(side.loc1, *g.lenBot, g.bot);
    bool otherTop = false, otherBot = false;
    for (PICKED_VALUE* p = *g.values; p; p = p->next) {
      // Nothing is tested further for a value neither more than three
      // times as strong and reaching over this one, nor with an edge
      // within a unit of one of its own (as for the vertical values); nor
      // for one at the same edges, one dropped that is passed over, or a
      // ghost's not a hundred times as strong (unless this is a ghost's).
      const int32_t b = p->loc1, t = p->loc2;
      if (!side.segments || (uint32_t(b) + side.near1 > 0x1feu && uint32_t(t) + side.near2 > 0x1feu)) {
        if (p->value <= side.thrice) continue;
        if (t < side.reach2) continue;
        if (b > side.reach1) continue;
      }
      const int32_t val = p->value;
      if (t == side.loc2 && b == side.loc1) continue;
      const uint8_t flags = p->flags;
      if ((flags & kPruned) && passPruned) continue;
      if (!side.ghost && (flags & 1) && !PruneTimes(val, side.v, 100, 0x147ae13)) continue;
      if (const int why = HorizontalPruneOf(side, p, &otherTop, &otherBot)) {
        g.reportH(s, p, why);
        s->flags |= kPruned;
        break;
      }
    }
  }
  g.doPrune();
}

bool SetPruneEntries(bool own) {
  const void* const entries[2] = {reinterpret_cast<const void*>(&PruneVerticalValues),
                                  reinterpret_cast<const void*>(&PruneHorizontalValues)};
  return SetEntries(g_pruneCode, g_pruneHeads, entries, 2, own);
}

void PruneValuesDirectly(void* handle) {
#if defined(__x86_64__)
  if (!g_directPicks || !g_pickInBlueBand) return;
  const char* code[kPruneFunctionCount] = {};
  for (size_t k = 0; k < kPruneFunctionCount; ++k) {
    const KNOWN_FUNCTION& f = kPruneFunctions[k];
    if (!KnownNamedFunction(handle, f.name, f.size, f.bytes, &code[k])) return;
  }
  const char* const v = code[kPruneV];
  const char* const h = code[kPruneH];
  const char* const close = reinterpret_cast<const char*>(g_pickCode[0]);
  if (CalledFrom(v, kPruneVClose) != close || CalledFrom(h, kPruneHClose) != close ||
      CalledFrom(h, kPruneHBand) != reinterpret_cast<const char*>(g_pickInBlueBand) ||
      CalledFrom(v, kPruneVDo) != code[kPruneDo] || CalledFrom(h, kPruneHDo) != code[kPruneDo] ||
      RipTarget(v, 0, 3, 7) != RipTarget(h, kPruneSlots[kPruneSlotValues], 3, 7))
    return;
  const char* const reportV = CalledFrom(v, kPruneVReport);
  const char* const reportH = CalledFrom(h, kPruneHReport);
  if (!reportV || !reportH) return;
  void* slot[kPruneSlotCount] = {};
  for (size_t k = 0; k < kPruneSlotCount; ++k) {
    std::memcpy(&slot[k], RipTarget(h, kPruneSlots[k], 3, 7), sizeof slot[k]);
    if (!slot[k]) return;
  }
  PRUNE_GLOBALS g = {};
  g.values = static_cast<PICKED_VALUE**>(slot[kPruneSlotValues]);
  g.top = static_cast<const int32_t*>(slot[kPruneSlotTop]);
  g.lenTop = static_cast<const int32_t*>(slot[kPruneSlotLenTop]);
  g.bot = static_cast<const int32_t*>(slot[kPruneSlotBot]);
  g.lenBot = static_cast<const int32_t*>(slot[kPruneSlotLenBot]);
  g.doAligns = static_cast<const uint8_t*>(slot[kPruneSlotAligns]);
  g.doStems = static_cast<const uint8_t*>(slot[kPruneSlotStems]);
  g.reportV = reinterpret_cast<PruneReportFn>(const_cast<char*>(reportV));
  g.reportH = reinterpret_cast<PruneReportFn>(const_cast<char*>(reportH));
  g.doPrune = reinterpret_cast<void (*)()>(const_cast<char*>(code[kPruneDo]));
  g_prunes = g;
  const char* const reports[2] = {reportV, reportH};
  KeepHeads(g_pruneCode, g_pruneHeads, code, 2);
  KeepHeads(g_pruneReportCode, g_pruneReportHeads, reports, 2);
  g_directPrunes = SetPruneEntries(false);
#else
  (void)handle;
#endif
}

}  // namespace

bool AutohintLibraryPrunesValuesDirectly() { return LoadedWith(g_directPrunes); }

namespace {
std::string* g_pruneReports = nullptr;
const PICKED_VALUE* g_pruneList = nullptr;
void KeepPruneReport(PICKED_VALUE* value, PICKED_VALUE* by, int why) {
  char line[64];
  std::snprintf(line, sizeof line, "r %td %td %d\n", value - g_pruneList, by - g_pruneList, why);
  g_pruneReports->append(line);
}
}  // namespace

std::string AutohintLibraryPrunes(const std::vector<AUTOHINTELEMENT>& path,
                                  const std::vector<AUTOHINTPRUNESEGMENT>& segments,
                                  const std::vector<AUTOHINTPRUNEVALUE>& values, const AUTOHINTPRUNESETTINGS& settings,
                                  bool vertical, bool own) {
  LIBRARY& lib = Library();
  std::lock_guard<std::mutex> lock(lib.mutex);
  constexpr size_t kTopRoom = 20, kBotRoom = 24;  // the module's arrays of bands
  if (!lib.loaded || !g_directPrunes || settings.top.size() > kTopRoom || settings.bottom.size() > kBotRoom) return "";
  const PRUNE_GLOBALS& g = g_prunes;
  std::vector<PATH_ELEMENT> elements = LinkedPath(path);
  auto elementAt = [&](int k) { return k >= 0 && size_t(k) < elements.size() ? &elements[size_t(k)] : nullptr; };
  std::vector<HINT_SEGMENT> segs(segments.size());
  auto segmentAt = [&](int k) { return k >= 0 && size_t(k) < segs.size() ? &segs[size_t(k)] : nullptr; };
  for (size_t k = 0; k < segs.size(); ++k) {
    segs[k] = HINT_SEGMENT{};
    segs[k].loc = segments[k].loc;
    segs[k].max = segments[k].max;
    segs[k].min = segments[k].min;
    segs[k].type = segments[k].type;
    segs[k].element = elementAt(segments[k].element);
  }
  std::vector<PICKED_VALUE> list(values.size());
  for (size_t k = 0; k < list.size(); ++k) {
    const AUTOHINTPRUNEVALUE& a = values[k];
    list[k] = PICKED_VALUE{k + 1 < list.size() ? &list[k + 1] : nullptr,
                           a.value,
                           0,
                           a.value,
                           a.loc1,
                           a.loc2,
                           a.flags,
                           segmentAt(a.seg1),
                           segmentAt(a.seg2)};
  }
  // Every word the call reads is set, and put back after.
  std::vector<std::pair<int32_t*, int32_t>> saved;
  auto put = [&](const int32_t* at, int32_t v) {
    auto* const word = const_cast<int32_t*>(at);
    saved.emplace_back(word, *word);
    *word = v;
  };
  put(g.lenTop, int32_t(settings.top.size()));
  put(g.lenBot, int32_t(settings.bottom.size()));
  for (size_t k = 0; k < kTopRoom; ++k) put(g.top + k, k < settings.top.size() ? settings.top[k] : 0);
  for (size_t k = 0; k < kBotRoom; ++k) put(g.bot + k, k < settings.bottom.size() ? settings.bottom[k] : 0);
  auto* const aligns = const_cast<uint8_t*>(g.doAligns);
  auto* const stems = const_cast<uint8_t*>(g.doStems);
  const uint8_t alignsWere = *aligns, stemsWere = *stems;
  *aligns = settings.doAligns ? 1 : 0;
  *stems = settings.doStems ? 1 : 0;
  auto* const start = const_cast<PATH_ELEMENT**>(g_pathStart);
  PATH_ELEMENT* const startWas = *start;
  PICKED_VALUE* const valuesWere = *g.values;
  *start = elements.empty() ? nullptr : elements.data();
  *g.values = list.empty() ? nullptr : list.data();
  std::string text;
  g_pruneReports = &text;
  g_pruneList = list.data();
  // The reports of both are kept by this program's function in their place.
  const void* const keep[2] = {reinterpret_cast<const void*>(&KeepPruneReport),
                               reinterpret_cast<const void*>(&KeepPruneReport)};
  if (SetEntries(g_pruneReportCode, g_pruneReportHeads, keep, 2, false) && (!own || SetPruneEntries(true))) {
    reinterpret_cast<void (*)()>(g_pruneCode[vertical ? kPruneV : kPruneH])();
    if (own) SetPruneEntries(false);
    text += "l:";
    for (const PICKED_VALUE* v = *g.values; v; v = v->next) (text += ' ') += std::to_string(v - list.data());
    text += " |";
    for (const PICKED_VALUE& v : list) (text += ' ') += std::to_string(v.flags);
    text += "\n";
  }
  SetEntries(g_pruneReportCode, g_pruneReportHeads, keep, 2, true);
  *g.values = valuesWere;
  *start = startWas;
  *aligns = alignsWere;
  *stems = stemsWere;
  for (auto it = saved.rbegin(); it != saved.rend(); ++it) *it->first = it->second;
  return text;
}

namespace {

// GenHPts asks, at the end of each line near horizontal, whether the path
// turns back in y there or bends sharply towards the next element (or from
// the element before), and makes a short horizontal segment (or two) about
// the bend where it does. Its two helpers for this (functions with no
// symbol, one for the element after, one for the element before) are
// pointed at BendAfter<true> and BendBefore<true>, which call this
// program's NextForBend/PrevForBend, VerticalQuotient, SharpBend and
// AddHSegmentDirectly directly; only the module's test of the bend's turn
// (a function with no symbol, on rounded units) is still called. GenVPts'
// two helpers are their mirror images (below). The helpers take all those
// functions in (bar the module's and the slow walks): each is called some
// 100 K times a font of DejaVu's size.
constexpr size_t kGenBendBeforeCall = 0x143;  // GenHPts' call of its helper for the element before
constexpr KNOWN_FUNCTION kBendBeforeFunction = {nullptr, 0x1e4, 0x6c1a17e086ce57c0};
constexpr KNOWN_FUNCTION kBendTurnFunction = {nullptr, 0xa9, 0x14794e5144df5447};
constexpr size_t kBendTurnCalls[2] = {0x23b, 0x155};    // the helpers' calls of the turn test
constexpr size_t kBendTanLoads[2] = {0x7a, 0x6e};       // their loads of gBendTan's place
constexpr size_t kBendLengthLoads[2] = {0x127, 0x11e};  // and of gBendLength's
using BendTurnFn = bool (*)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t);
using BendHelperFn = void (*)(int32_t, int32_t, int32_t, int32_t, PATH_ELEMENT*);
unsigned char* g_bendHelperCode[2] = {};
unsigned char g_bendHelperHeads[2][kJumpSize] = {};
BendTurnFn g_bendTurn = nullptr;
const int32_t* g_bendTan = nullptr;
const int32_t* g_bendLength = nullptr;
bool g_directHorizontalBends = false;

[[gnu::always_inline]] inline int32_t BendMinus(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }

// Whether the two (wrapped) differences have opposite signs.
[[gnu::always_inline]] inline bool BendOpposite(int32_t a, int32_t b) { return a < 0 ? b > 0 : a > 0 && b < 0; }

// Whether a run of `dx` for a rise of `dy` is flatter than the bend's tangent.
[[gnu::always_inline]] inline bool BendFlat(int32_t dx, int32_t dy) {
  return dx > int32_t(uint32_t(dy) * uint32_t(*g_bendTan)) / 1000;
}

// The segment (or two, `both` where the path turns and goes on across the
// segments' direction) about the bend (bx, by) between (px, py) before it
// and (nx, ny) after it: horizontal ones (`kHorizontal`) about its x at its
// y, else vertical ones about its y at its x. `back` is whether the path
// turns back across that direction there, and `side` what the module's turn
// test is compared with where the segment's sign is its answer.
template <bool kHorizontal>
[[gnu::always_inline]] inline void AddBend(int32_t px, int32_t py, int32_t bx, int32_t by, int32_t nx, int32_t ny,
                                           bool back, bool side, PATH_ELEMENT* e, bool both, int32_t index) {
  const int32_t pa = kHorizontal ? px : py, ba = kHorizontal ? bx : by, na = kHorizontal ? nx : ny;
  const int32_t loc = kHorizontal ? by : bx;
  const auto add = kHorizontal ? &AddHSegmentDirectly : &AddVSegmentDirectly;
  int32_t r = (*g_bendLength >> 2) * 2;
  bool negate = false, turn = false;
  if (ba < pa) {
    (ba < na ? turn : negate) = true;
  } else if (ba >= na) {
    if (ba > pa)
      turn = ba > na;
    else
      (ba > na ? negate : turn) = true;
  }
  if (turn) {
    if (back) {
      negate = g_bendTurn(px, py, bx, by, nx, ny) != side;
    } else if (both) {
      add(BendMinus(ba, r), int32_t(uint32_t(ba) + uint32_t(r)), loc, e, nullptr, 1, 0);
      add(int32_t(uint32_t(ba) + uint32_t(r)), BendMinus(ba, r), loc, e, nullptr, 1, 1);
      return;
    }
  }
  if (negate) r = int32_t(0u - uint32_t(r));
  add(BendMinus(ba, r), int32_t(uint32_t(ba) + uint32_t(r)), loc, e, nullptr, 1, index);
}

// The helpers for the element after a line and before it, horizontal
// (GenHPts') or vertical (GenVPts', the mirror image with x and y swapped,
// HorzQuo and AddVSegment): the path's places along the segments' direction
// are a, across it c. The turn test's answer is compared with whether the
// bend is above the point before it (horizontal) or, vertical, not left of
// the point before it (after a line) nor right of the point after it
// (before one).
template <bool kHorizontal>
[[gnu::flatten]] void BendAfter(int32_t x0, int32_t y0, int32_t x1, int32_t y1, PATH_ELEMENT* p) {
  int32_t x2, y2, x3, y3;
  NextForBend(p, &x2, &y2, &x3, &y3);
  const int32_t a0 = kHorizontal ? x0 : y0, a1 = kHorizontal ? x1 : y1, a2 = kHorizontal ? x2 : y2;
  const int32_t c0 = kHorizontal ? y0 : x0, c1 = kHorizontal ? y1 : x1, c2 = kHorizontal ? y2 : x2;
  const bool back = BendOpposite(BendMinus(c2, c1), BendMinus(c1, c0));
  if (!back) {
    if (!BendFlat(Extent(a1, a2), Extent(c1, c2))) return;
    if (!BendOpposite(BendMinus(a2, a1), BendMinus(a1, a0)) &&
        ((kHorizontal ? VerticalQuotient(x0, y0, x1, y1) : HorizontalQuotient(x0, y0, x1, y1)) <= 0 ||
         !SharpBend(x0, y0, x1, y1, x2, y2)))
      return;
  }
  AddBend<kHorizontal>(x0, y0, x1, y1, x2, y2, back, kHorizontal ? y1 > y0 : x1 >= x0, p, true, 0);
}

template <bool kHorizontal>
[[gnu::flatten]] void BendBefore(int32_t x0, int32_t y0, int32_t x1, int32_t y1, PATH_ELEMENT* p) {
  int32_t x2, y2;
  PrevForBend(p, &x2, &y2);
  const int32_t a0 = kHorizontal ? x0 : y0, a1 = kHorizontal ? x1 : y1, a2 = kHorizontal ? x2 : y2;
  const int32_t c0 = kHorizontal ? y0 : x0, c1 = kHorizontal ? y1 : x1, c2 = kHorizontal ? y2 : x2;
  const bool back = BendOpposite(BendMinus(c2, c0), BendMinus(c0, c1));
  if (!back) {
    if (!BendFlat(Extent(a0, a2), Extent(c0, c2))) return;
    if (!BendOpposite(BendMinus(a2, a0), BendMinus(a0, a1)) &&
        ((kHorizontal ? VerticalQuotient(x0, y0, x1, y1) : HorizontalQuotient(x0, y0, x1, y1)) <= 0 ||
         !SharpBend(x2, y2, x0, y0, x1, y1)))
      return;
  }
  AddBend<kHorizontal>(x2, y2, x0, y0, x1, y1, back, kHorizontal ? y0 > y2 : x0 <= x1, p->prev, false, 2);
}

bool SetHorizontalBendEntries(bool own) {
  const void* const entries[2] = {reinterpret_cast<const void*>(&BendAfter<true>),
                                  reinterpret_cast<const void*>(&BendBefore<true>)};
  return SetEntries(g_bendHelperCode, g_bendHelperHeads, entries, 2, own);
}

// After FindSharpBendsDirectly (which knows the helper for the element
// after) and the routings of the functions the helpers call.
void FindHorizontalBendsDirectly(void* handle) {
#if defined(__x86_64__)
  if (!g_directSharpBends || !g_directEndPoints || !g_directSegments || !g_directQuotients) return;
  const char* gen = nullptr;
  const char* end = nullptr;
  if (!FunctionRange(handle, "GenHPts", &gen, &end)) return;
  const char* const helper[2] = {CalledFrom(gen, kGenBendHelperCall), CalledFrom(gen, kGenBendBeforeCall)};
  if (!helper[0] || !helper[1] || !KnownFunction(helper[1], kBendBeforeFunction.size, kBendBeforeFunction.bytes))
    return;
  const auto* const tan = static_cast<const int32_t*>(dlsym(handle, "gBendTan"));
  const auto* const length = static_cast<const int32_t*>(dlsym(handle, "gBendLength"));
  if (!tan || !length) return;
  const char* const turn = CalledFrom(helper[0], kBendTurnCalls[0]);
  if (!turn || CalledFrom(helper[1], kBendTurnCalls[1]) != turn ||
      !KnownFunction(turn, kBendTurnFunction.size, kBendTurnFunction.bytes))
    return;
  for (size_t k = 0; k < 2; ++k)
    if (*reinterpret_cast<const int32_t* const*>(RipTarget(helper[k], kBendTanLoads[k], 3, 7)) != tan ||
        *reinterpret_cast<const int32_t* const*>(RipTarget(helper[k], kBendLengthLoads[k], 3, 7)) != length)
      return;
  g_bendTan = tan;
  g_bendLength = length;
  g_bendTurn = reinterpret_cast<BendTurnFn>(reinterpret_cast<uintptr_t>(turn));
  KeepHeads(g_bendHelperCode, g_bendHelperHeads, helper, 2);
  g_directHorizontalBends = SetHorizontalBendEntries(false);
#else
  (void)handle;
#endif
}

// Once a glyph's hints are taken, the hinter takes every segment whose
// hint was dropped out of each element's two lists (PruneElementHintSegs:
// for each element, a helper of its own with no symbol called once for
// each list). PruneSegmentsOfElements does the same unlinking in the same
// order in one walk, with no call an element. Before it adds its extra
// hints, the hinter tests each element's two lists against the hints
// taken (AutoExtraHints' callee, TestHintLst for each list that is in
// use); ElementListTests answers the same with less of a frame and our
// own TestHintList called directly. Both are only changed where the end
// points and hint lists are found directly, in the build whose code is
// known, by the first loader.
enum : size_t { kSegsPrune, kSegsPruneWalk, kSegsListTests, kSegsFunctionCount };
constexpr KNOWN_CODE kSegsPruneFunctions[kSegsFunctionCount] = {
    {0x2b, 0xd5730ebca9062051}, {0xa5, 0x650e3ca5719194e1}, {0xdb, 0x04866ba78d99605b}};
constexpr size_t kSegsPruneWalkCall = 0x15;   // PruneElementHintSegs' first call of its helper
constexpr size_t kSegsListTestsCall = 0x2d6;  // AutoExtraHints' first call of the list tests
// The list tests' 7-byte loads of the addresses of gUseH, gHHinting, gUseV
// and gVHinting, in that order.
constexpr size_t kSegsListTestLoads[4] = {0x1d, 0x4b, 0x62, 0x7c};
const bool* g_segsUse[2] = {};                 // gUseH, gUseV: a direction is not hinted
const HINT_VALUE* const* g_segsHints[2] = {};  // gHHinting, gVHinting: the hints taken
unsigned char* g_segsCode[2] = {};             // PruneElementHintSegs, the list tests
unsigned char g_segsHeads[2][kJumpSize] = {};
bool g_directSegsPrune = false;
bool g_directListTests = false;

// An element's list `V` without the entries whose segment has no hint (or
// that have no segment), the entry before each such kept as the module
// keeps it.
template <bool V>
[[gnu::always_inline]] inline void PruneSegmentsOf(PATH_ELEMENT* e) {
  SEGMENT_LIST* before = nullptr;
  for (SEGMENT_LIST* l = SegmentsOf(e, V); l;) {
    SEGMENT_LIST* const next = l->next;
    const SEGMENT_LINK* const link = l->link;
    if (link && link->segment && link->segment->value) {
      before = l;
    } else if (before) {
      before->next = next;
    } else {
      SetSegments(e, V, next);
    }
    l = next;
  }
}

void PruneSegmentsOfElements() {
  for (PATH_ELEMENT* e = *g_pathStart; e; e = e->next) {
    PruneSegmentsOf<true>(e);
    PruneSegmentsOf<false>(e);
  }
}

// TestHintLst of a list against the whole of `hints`, as TestHintList
// answers it.
template <bool F>
[[gnu::always_inline]] inline int TestWholeHintList(const SEGMENT_LIST* list, const HINT_VALUE* hints) {
  if (LongHintList(hints)) return g_ownTestHintList(list, hints, F, 1);
  return TestHintListAs<F, true>(list, hints, F, 1);
}

// Each list of `e` in use (the vertical one against the horizontal hints,
// flag 0, the horizontal one against the vertical hints, flag 1), and
// TestHintLst's answer for it (-1 where there is none).
void ElementListTests(PATH_ELEMENT* e, SEGMENT_LIST** vertical, SEGMENT_LIST** horizontal, int* verticalAnswer,
                      int* horizontalAnswer) {
  SEGMENT_LIST* const v = *g_segsUse[0] ? nullptr : SegmentsOf(e, true);
  *vertical = v;
  *verticalAnswer = v ? TestWholeHintList<false>(v, *g_segsHints[0]) : -1;
  SEGMENT_LIST* const h = *g_segsUse[1] ? nullptr : SegmentsOf(e, false);
  *horizontal = h;
  *horizontalAnswer = h ? TestWholeHintList<true>(h, *g_segsHints[1]) : -1;
}

bool SetSegsPruneEntry(bool own) {
  return SetEntry(g_segsCode[0], &g_segsHeads[0], reinterpret_cast<const void*>(&PruneSegmentsOfElements), own);
}

bool SetListTestsEntry(bool own) {
  return SetEntry(g_segsCode[1], &g_segsHeads[1], reinterpret_cast<const void*>(&ElementListTests), own);
}

void PruneElementSegmentsDirectly(void* handle) {
#if defined(__x86_64__)
  if (!g_directEndPoints || !g_directHintLists) return;
  const char* code[kSegsFunctionCount] = {};
  const char* autoExtra = nullptr;
  if (!KnownNamedFunction(handle, "PruneElementHintSegs", kSegsPruneFunctions[kSegsPrune].size,
                          kSegsPruneFunctions[kSegsPrune].bytes, &code[kSegsPrune]) ||
      !KnownNamedFunction(handle, "AutoExtraHints", kExtraFunctions[kExtraAuto].size, kExtraFunctions[kExtraAuto].bytes,
                          &autoExtra))
    return;
  code[kSegsPruneWalk] = CalledFrom(code[kSegsPrune], kSegsPruneWalkCall);
  code[kSegsListTests] = CalledFrom(autoExtra, kSegsListTestsCall);
  for (size_t k = kSegsPruneWalk; k < kSegsFunctionCount; ++k)
    if (!code[k] || !KnownFunction(code[k], kSegsPruneFunctions[k].size, kSegsPruneFunctions[k].bytes)) return;
  if (*reinterpret_cast<PATH_ELEMENT* const* const*>(RipTarget(code[kSegsPrune], 0, 3, 7)) != g_pathStart) return;
  const char* const names[4] = {"gUseH", "gHHinting", "gUseV", "gVHinting"};
  const void* slots[4] = {};
  for (size_t k = 0; k < 4; ++k) {
    std::memcpy(&slots[k], RipTarget(code[kSegsListTests], kSegsListTestLoads[k], 3, 7), sizeof slots[k]);
    if (!slots[k] || slots[k] != dlsym(handle, names[k])) return;
  }
  g_segsUse[0] = static_cast<const bool*>(slots[0]);
  g_segsHints[0] = static_cast<const HINT_VALUE* const*>(slots[1]);
  g_segsUse[1] = static_cast<const bool*>(slots[2]);
  g_segsHints[1] = static_cast<const HINT_VALUE* const*>(slots[3]);
  const char* const entries[2] = {code[kSegsPrune], code[kSegsListTests]};
  KeepHeads(g_segsCode, g_segsHeads, entries, 2);
  g_directSegsPrune = SetSegsPruneEntry(false);
  g_directListTests = SetListTestsEntry(false);
#else
  (void)handle;
#endif
}

// AutoExtraHints' first three walks of the path (each element's segments
// checked for conflicts, carried back, and dropped where the element is
// shorter than gMinHintElementLength in x and y from the one before it,
// with the module's debug messages between them) make a call of the
// module's own for each element and each helper. They are replaced in
// place by a call of ExtraHintWalks, which walks the same with our
// helpers called directly and leaves the two end-point slots of
// AutoExtraHints' frame as the module's walks leave them; the function
// goes on where the walks end, where each register the walks set is set
// again before it is read.
constexpr size_t kWalksAt = 0x7d, kWalksEnd = 0x208;  // in AutoExtraHints
constexpr size_t kWalksPathLoads[3] = {0x7d, 0xd9, 0x151};
constexpr size_t kWalksMessages[2] = {0xc6, 0x13e};  // the 7-byte loads of the messages' texts
constexpr size_t kWalksLogCalls[3] = {0xd4, 0x14c, 0x218};
constexpr size_t kWalksEndPointCalls[2] = {0x109, 0x19c};
constexpr size_t kWalksShortLoad = 0x1a8, kWalksReportCall = 0x1dc;
constexpr size_t kWalksCodeSize = 33;
using WalksReportFn = void (*)(int32_t x, int32_t y);
const char* g_walksMessages[2] = {};
const int32_t* g_walksShort = nullptr;  // gMinHintElementLength
LogMsgFn g_walksLog = nullptr;
WalksReportFn g_walksReport = nullptr;  // ReportRemShortHints
unsigned char* g_walksCode = nullptr;
unsigned char g_walksOwn[kWalksCodeSize] = {};
unsigned char g_walksOurs[kWalksCodeSize] = {};
bool g_directWalks = false;

// The walks; `xAt` and `yAt` are the frame's slots of the last end point.
void ExtraHintWalks(int32_t* xAt, int32_t* yAt) {
  for (PATH_ELEMENT* e = *g_pathStart; e; e = e->next)
    if (!ElementSegmentsConflict(e, 0, 1)) ElementSegmentsConflict(e, 1, 0);
  g_walksLog(-1, 0, g_walksMessages[0]);
  int32_t x = *xAt, y = *yAt;
  for (PATH_ELEMENT* e = *g_pathStart; e; e = e->next) {
    EndPointOf(e, &x, &y);
    CarrySegments(e, 1, y);
    CarrySegments(e, 0, x);
  }
  g_walksLog(-1, 0, g_walksMessages[1]);
  int32_t px = 0, py = 0;
  for (PATH_ELEMENT* e = *g_pathStart; e; e = e->next) {
    EndPointOf(e, &x, &y);
    const int32_t least = *g_walksShort;
    const bool near = Magnitude(Wrapped(px, x)) < least && Magnitude(Wrapped(py, y)) < least;
    px = x;
    py = y;
    if (near) {
      g_walksReport(x, y);
      SetSegments(e, true, nullptr);
      SetSegments(e, false, nullptr);
    }
  }
  *xAt = x;
  *yAt = y;
}

bool SetWalksCode(bool own) { return WriteCode(g_walksCode, own ? g_walksOwn : g_walksOurs, kWalksCodeSize); }

// After CheckExtraSegmentsDirectly, whose helpers the walks call.
void WalkExtraHintsDirectly(void* handle) {
#if defined(__x86_64__)
  if (!g_directExtras || !g_directEndPoints) return;
  const char* code = nullptr;
  if (!KnownNamedFunction(handle, "AutoExtraHints", kExtraFunctions[kExtraAuto].size, kExtraFunctions[kExtraAuto].bytes,
                          &code) ||
      !Symbol(handle, "LogMsg", &g_walksLog) || !Symbol(handle, "ReportRemShortHints", &g_walksReport))
    return;
  const void* const endPoint = dlsym(handle, "GetEndPoint");
  for (const size_t at : kWalksPathLoads)
    if (*reinterpret_cast<PATH_ELEMENT* const* const*>(RipTarget(code, at, 3, 7)) != g_pathStart) return;
  for (const size_t at : kWalksLogCalls)
    if (CalledFrom(code, at) != reinterpret_cast<const char*>(reinterpret_cast<uintptr_t>(g_walksLog))) return;
  for (const size_t at : kWalksEndPointCalls)
    if (!endPoint || CalledFrom(code, at) != endPoint) return;
  if (CalledFrom(code, kWalksReportCall) != reinterpret_cast<const char*>(reinterpret_cast<uintptr_t>(g_walksReport)))
    return;
  std::memcpy(&g_walksShort, RipTarget(code, kWalksShortLoad, 3, 7), sizeof g_walksShort);
  if (!g_walksShort || g_walksShort != dlsym(handle, "gMinHintElementLength")) return;
  for (size_t k = 0; k < 2; ++k) g_walksMessages[k] = RipTarget(code, kWalksMessages[k], 3, 7);
  // lea 0xa8(%rsp),%rdi; lea 0xb0(%rsp),%rsi; movabs $ExtraHintWalks,%rax;
  // call *%rax; jmp to the walks' end.
  static constexpr unsigned char kLeas[16] = {0x48, 0x8d, 0xbc, 0x24, 0xa8, 0, 0, 0,
                                              0x48, 0x8d, 0xb4, 0x24, 0xb0, 0, 0, 0};
  unsigned char* at = g_walksOurs;
  std::memcpy(at, kLeas, sizeof kLeas);
  at += sizeof kLeas;
  *at++ = 0x48;
  *at++ = 0xb8;
  const auto walks = reinterpret_cast<uintptr_t>(&ExtraHintWalks);
  std::memcpy(at, &walks, sizeof walks);
  at += sizeof walks;
  *at++ = 0xff;
  *at++ = 0xd0;
  *at++ = 0xe9;
  const auto jump = int32_t(kWalksEnd - (kWalksAt + kWalksCodeSize));
  std::memcpy(at, &jump, sizeof jump);
  g_walksCode = reinterpret_cast<unsigned char*>(const_cast<char*>(code)) + kWalksAt;
  std::memcpy(g_walksOwn, g_walksCode, kWalksCodeSize);
  g_directWalks = SetWalksCode(false);
#else
  (void)handle;
#endif
}

// AutoExtraHints' main loop takes each element's two lists and their tests
// against the hints taken (the list tests), asks whether the hints may stay
// as they are (a test of the two answers it keeps in a register: both
// nonzero, or both -1 once a contour's first hints are put back), and, where
// they may, adds each list whose answer is 1 to the hints of its direction
// (a helper of its own with no symbol, which puts each new hint first). Most
// elements go that way. From the list tests' call on, that path is replaced
// in place by a jump to vx_hinter_extra_run, which runs ExtraHintRun: the
// same tests and calls, in the same order, element after element, with the
// same frame slots written, until an element is a move, is the one where a
// contour's hints are put back, needs new hints or ends the path; the
// module's code then goes on where its own would be, with the registers it
// reads there as it would have set them. The hint lists are only changed by
// the helper, so whether each is long enough to be taken for a loop is
// found once for each set of hints and not at every test.
constexpr size_t kRunAt = 0x3f2;     // in AutoExtraHints: the list tests' call on
constexpr size_t kRunCodeSize = 12;  // movabs $vx_hinter_extra_run, %rax; jmp *%rax
constexpr size_t kRunListTestsCall = 0x409;
constexpr size_t kRunHead = 0x3cc;                             // the loop's test of the next element
constexpr size_t kRunMoveTests = 0x2db;                        // a move's tests, once its lists are tested
constexpr size_t kRunNewHints = 0x437;                         // where the answers ask for new hints
constexpr size_t kRunEnd = 0x540;                              // past the loop
constexpr size_t kRunAddCalls[2] = {0xa9a, 0x52d};             // the helper's calls, horizontal and vertical
constexpr size_t kRunUseLoads[2] = {0x4f0, 0x506};             // the 7-byte loads of gUseH's and gUseV's addresses
constexpr size_t kRunTestLoads[2] = {0x23d, 0x676};            // the 7-byte leas of the two tests
constexpr size_t kRunOwnTestLoads[3] = {0x2c5, 0x3b8, 0x7b2};  // the first test's other leas
// Slots of AutoExtraHints' frame: the element where a contour's hints are
// put back, the two answers, the two lists.
constexpr size_t kRunPutBackSlot = 0x8, kRunAnswerSlots[2] = {0x80, 0x84}, kRunListSlots[2] = {0x98, 0xa0};
constexpr unsigned char kRunTests[2][13] = {
    {0x85, 0xff, 0x0f, 0x95, 0xc0, 0x85, 0xf6, 0x0f, 0x95, 0xc2, 0x21, 0xd0, 0xc3},
    {0x21, 0xf7, 0x83, 0xff, 0xff, 0x0f, 0x94, 0xc0, 0xc3}};
constexpr size_t kRunTestSizes[2] = {13, 9};
using RunAddFn = void (*)(SEGMENT_LIST* list, int vertical);
RunAddFn g_runAdd = nullptr;
const char* g_runCode = nullptr;  // AutoExtraHints
const void* g_runTests[2] = {};   // both answers nonzero; both -1
unsigned char* g_runPatch = nullptr;
unsigned char g_runOwn[kRunCodeSize] = {};
unsigned char g_runOurs[kRunCodeSize] = {};
bool g_directRuns = false;

template <typename T>
[[gnu::always_inline]] inline T& FrameSlot(char* frame, size_t at) {
  return *reinterpret_cast<T*>(frame + at);
}

// The globals the loop reads, taken again after each call of the module's
// code that may change them: whether each direction is hinted, its hints,
// and whether those are taken for a loop (found the first time a list is
// tested against them).
struct RUN_STATE {
  uint8_t use[2];
  const HINT_VALUE* hints[2];
  bool known[2], isLong[2];
  void Load() {
    for (size_t k = 0; k < 2; ++k) {
      use[k] = *reinterpret_cast<const uint8_t*>(g_segsUse[k]);
      hints[k] = *g_segsHints[k];
      known[k] = isLong[k] = false;
    }
  }
};

// One list's test (`F` the flag, `k` the direction of the hints).
template <bool F, size_t k>
[[gnu::always_inline]] inline int RunListTest(const SEGMENT_LIST* list, RUN_STATE& s) {
  if (!s.known[k]) {
    s.isLong[k] = LongHintList(s.hints[k]);
    s.known[k] = true;
  }
  if (!s.isLong[k]) return TestHintListIn<F, true>(list, s.hints[k], F, 1);
  const int answer = g_ownTestHintList(list, s.hints[k], F, 1);
  s.Load();
  return answer;
}

// An element's two lists in use and their answers (-1 where there is none),
// as the list tests give them.
struct RUN_LISTS {
  SEGMENT_LIST *v, *h;
  int a, b;
};

[[gnu::always_inline]] inline void RunListTests(const PATH_ELEMENT* e, RUN_STATE& s, RUN_LISTS& l) {
  l.v = s.use[0] ? nullptr : SegmentsOf(e, true);
  l.a = l.v ? RunListTest<false, 0>(l.v, s) : -1;
  l.h = s.use[1] ? nullptr : SegmentsOf(e, false);
  l.b = l.h ? RunListTest<true, 1>(l.h, s) : -1;
}

// The test of the two answers: `K` 0 both nonzero, 1 both -1, 2 the
// module's code at `test`.
template <int K>
[[gnu::always_inline]] inline bool RunStays(int a, int b, const void* test) {
  if constexpr (K == 0) {
    return a != 0 && b != 0;
  } else if constexpr (K == 1) {
    return (a & b) == -1;
  } else {
    return reinterpret_cast<bool (*)(int, int)>(reinterpret_cast<uintptr_t>(test))(a, b);
  }
}

// The loop from an element that is no move, its lists tested (`l`): `l`
// and `regs` are left as the module's loop leaves its slots and registers
// where it goes on (they are only read there).
template <int K>
__attribute__((noinline)) const char* RunElements(PATH_ELEMENT* e, const void* test, const PATH_ELEMENT* stopAt,
                                                  RUN_STATE& s, RUN_LISTS& l, uint64_t* regs) {
  uint64_t type = regs[1];
  const char* at = nullptr;
  for (;;) {
    if (!RunStays<K>(l.a, l.b, test)) {
      at = g_runCode + kRunNewHints;
      break;
    }
    if (s.use[0] != 1 && l.a == 1) {
      g_runAdd(l.v, 0);
      s.Load();
    }
    if (s.use[1] != 1 && l.b == 1) {
      g_runAdd(l.h, 1);
      s.Load();
    }
    e = e->next;
    if (!e) {
      at = g_runCode + kRunEnd;
      break;
    }
    // The loop's own test of the next element: a move, or the element
    // where the first hints are put back, is left to it (%rbp and %r12,
    // which it sets there, are read nowhere else before they are set
    // again).
    if (e->type == 0 || e == stopAt) {
      at = g_runCode + kRunHead;
      break;
    }
    type = uint32_t(int32_t(e->type));
    RunListTests(e, s, l);
  }
  regs[0] = reinterpret_cast<uintptr_t>(e);
  regs[1] = type;
  regs[2] = uint32_t(l.a);
  regs[3] = uint32_t(l.b);
  return at;
}

// `regs` holds %rbx (the element), %rbp (its type), %r12 and %r13 as the
// module's code has them at the list tests' call, and takes them as its
// code reads them where it goes on, which is answered. The frame's slots
// of the lists and answers hold the last element's tested.
const char* ExtraHintRun(char* frame, uint64_t first, const void* test, uint64_t* regs) {
  auto* const e = reinterpret_cast<PATH_ELEMENT*>(regs[0]);
  const PATH_ELEMENT* const stopAt = (first & 1) != 0 ? FrameSlot<PATH_ELEMENT*>(frame, kRunPutBackSlot) : nullptr;
  RUN_STATE s;
  s.Load();
  RUN_LISTS l;
  RunListTests(e, s, l);
  const char* at = nullptr;
  if (uint32_t(regs[1]) == 0) {
    at = g_runCode + kRunMoveTests;
  } else if (test == g_runTests[0]) {
    at = RunElements<0>(e, test, stopAt, s, l, regs);
  } else if (test == g_runTests[1]) {
    at = RunElements<1>(e, test, stopAt, s, l, regs);
  } else {
    at = RunElements<2>(e, test, stopAt, s, l, regs);
  }
  FrameSlot<SEGMENT_LIST*>(frame, kRunListSlots[0]) = l.v;
  FrameSlot<int32_t>(frame, kRunAnswerSlots[0]) = l.a;
  FrameSlot<SEGMENT_LIST*>(frame, kRunListSlots[1]) = l.h;
  FrameSlot<int32_t>(frame, kRunAnswerSlots[1]) = l.b;
  return at;
}

}  // namespace

#if defined(__x86_64__)
// The module's loop jumps to vx_hinter_extra_run at the list tests' call,
// its frame at %rsp (16-aligned), the element in %rbx, whether a contour's
// hints may be put back in %r14 and the test of the answers in %r15.
// vx_hinter_extra_run_on runs the loop from there; %rbx, %rbp, %r12 and
// %r13 are then set as it leaves them, and the module's code goes on where
// it answers.
extern "C" {
__attribute__((visibility("hidden"))) void vx_hinter_extra_run();
__attribute__((visibility("hidden"))) const char* vx_hinter_extra_run_on(char* frame, uint64_t first, const void* test,
                                                                         uint64_t* regs) {
  return ExtraHintRun(frame, first, test, regs);
}
}
asm(R"(
  .text
  .p2align 4
  .globl vx_hinter_extra_run
  .hidden vx_hinter_extra_run
  .type vx_hinter_extra_run, @function
vx_hinter_extra_run:
  subq $0x20, %rsp
  movq %rbx, (%rsp)
  movq %rbp, 0x8(%rsp)
  movq %r12, 0x10(%rsp)
  movq %r13, 0x18(%rsp)
  leaq 0x20(%rsp), %rdi
  movq %r14, %rsi
  movq %r15, %rdx
  movq %rsp, %rcx
  call vx_hinter_extra_run_on
  movq (%rsp), %rbx
  movq 0x8(%rsp), %rbp
  movq 0x10(%rsp), %r12
  movq 0x18(%rsp), %r13
  addq $0x20, %rsp
  jmpq *%rax
  .size vx_hinter_extra_run, .-vx_hinter_extra_run
)");
#endif

namespace {

bool SetRunCode(bool own) { return WriteCode(g_runPatch, own ? g_runOwn : g_runOurs, kRunCodeSize); }

// After WalkExtraHintsDirectly (AutoExtraHints is known by its bytes with
// the walks' own put back) and PruneElementSegmentsDirectly, whose list
// tests the loop makes.
void RunExtraHintsDirectly(void* handle) {
#if defined(__x86_64__)
  if (!g_directListTests || !g_directHintLists) return;
  const char* code = nullptr;
  const char* end = nullptr;
  const size_t size = kExtraFunctions[kExtraAuto].size;
  if (!FunctionRange(handle, "AutoExtraHints", &code, &end) || size_t(end - code) != size) return;
  std::vector<unsigned char> bytes(reinterpret_cast<const unsigned char*>(code),
                                   reinterpret_cast<const unsigned char*>(code) + size);
  if (g_directWalks) std::memcpy(bytes.data() + kWalksAt, g_walksOwn, kWalksCodeSize);
  if (Fnv1a(bytes.data(), size) != kExtraFunctions[kExtraAuto].bytes) return;
  if (CalledFrom(code, kRunListTestsCall) != reinterpret_cast<const char*>(g_segsCode[1])) return;
  const char* const add = CalledFrom(code, kRunAddCalls[0]);
  if (!add || CalledFrom(code, kRunAddCalls[1]) != add) return;
  for (size_t k = 0; k < 2; ++k) {
    const void* use = nullptr;
    std::memcpy(&use, RipTarget(code, kRunUseLoads[k], 3, 7), sizeof use);
    if (use != g_segsUse[k]) return;
    const char* const test = RipTarget(code, kRunTestLoads[k], 3, 7);
    if (std::memcmp(test, kRunTests[k], kRunTestSizes[k]) != 0) return;
    g_runTests[k] = test;
  }
  for (const size_t at : kRunOwnTestLoads)
    if (RipTarget(code, at, 3, 7) != g_runTests[0]) return;
  g_runAdd = reinterpret_cast<RunAddFn>(reinterpret_cast<uintptr_t>(add));
  g_runCode = code;
  unsigned char* at = g_runOurs;
  *at++ = 0x48;
  *at++ = 0xb8;
  const auto run = reinterpret_cast<uintptr_t>(&vx_hinter_extra_run);
  std::memcpy(at, &run, sizeof run);
  at += sizeof run;
  *at++ = 0xff;
  *at++ = 0xe0;
  g_runPatch = reinterpret_cast<unsigned char*>(const_cast<char*>(code)) + kRunAt;
  std::memcpy(g_runOwn, g_runPatch, kRunCodeSize);
  g_directRuns = SetRunCode(false);
#else
  (void)handle;
#endif
}

// GenHPts and GenVPts ask, for each element of the path they walk, where
// it ends and where the one before it ends (GetEndPoints, into four slots
// of their frames). A move's answer is read by neither: each goes on to
// the next element, whose call sets the same slots again, or ends. For a
// move's, the one before it is the closing element of the contour before,
// whose end is found by walking that contour back to its start. Their
// calls are pointed, through a jump on a page within their 32-bit reach,
// at GenEnds, which answers as GetEndPoints' entry does (EndPoints), with
// nothing found for a move whose answer comes with no message (any other
// goes to the module's GetEndPoint where EndPoints would). Only changed
// where the end points are found directly, in the build whose code is
// known, by the first loader, and where such a page can be had.
struct GEN_ENDS_CALL {
  const char* name;
  KNOWN_CODE function;
  size_t at;  // the call
};
constexpr GEN_ENDS_CALL kGenEndsCalls[2] = {{"GenHPts", {3352, 0xda6415d32260b54b}, 0xc8},
                                            {"GenVPts", {3321, 0x4cb310a45fe490fb}, 0xe5}};
unsigned char* g_genEndsCode[2] = {};  // the calls' 32-bit reaches
unsigned char g_genEndsOwn[2][4] = {};
unsigned char g_genEndsOurs[2][4] = {};
bool g_directGenEnds = false;

// Whether GetEndPoints answers a move with no message: the element before
// it is none, a move, a line or a curve, or a closing element whose
// contour's start is a move (as it is wherever the path starts with one).
[[gnu::always_inline]] inline bool QuietMoveEnds(const PATH_ELEMENT* move) {
  const PATH_ELEMENT* const before = move->prev;
  if (!before || uint16_t(before->type) <= kCurveTo) return true;
  const PATH_ELEMENT* const start = *g_pathStart;
  return before->type == kClosePath && start && start->type == kMoveTo;
}

void GenEnds(const PATH_ELEMENT* e, int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1) {
  if (e->type == kMoveTo && QuietMoveEnds(e)) return;
  EndPointsOf(e, x0, y0, x1, y1);
}

bool SetGenEndsCode(bool own) {
  bool written = true;
  for (size_t k = 0; k < 2; ++k)
    written = WriteCode(g_genEndsCode[k], own ? g_genEndsOwn[k] : g_genEndsOurs[k], 4) && written;
  return written;
}

// After FindEndPointsDirectly, whose EndPoints answers the calls.
void FindGenEndsDirectly(void* handle) {
#if defined(__x86_64__)
  if (!g_directEndPoints) return;
  const void* const endPoints = dlsym(handle, "GetEndPoints");
  unsigned char* call[2] = {};
  for (size_t k = 0; k < 2; ++k) {
    const GEN_ENDS_CALL& c = kGenEndsCalls[k];
    const char* code = nullptr;
    if (!endPoints || !KnownNamedFunction(handle, c.name, c.function.size, c.function.bytes, &code) ||
        CalledFrom(code, c.at) != endPoints)
      return;
    call[k] = reinterpret_cast<unsigned char*>(const_cast<char*>(code)) + c.at;
  }
  const long page = sysconf(_SC_PAGESIZE);
  void* const stub = PageNear(call[0], page);
  if (!stub) return;
  auto* const entry = static_cast<unsigned char*>(stub);
  std::memset(entry, 0xcc, size_t(page));
  WriteJump(entry, reinterpret_cast<const void*>(&GenEnds));
  for (size_t k = 0; k < 2; ++k) {
    const intptr_t reach = reinterpret_cast<intptr_t>(entry) - reinterpret_cast<intptr_t>(call[k] + 5);
    if (reach != intptr_t(int32_t(reach))) {
      munmap(stub, size_t(page));
      return;
    }
    const int32_t to = int32_t(reach);
    std::memcpy(g_genEndsOurs[k], &to, sizeof to);
    g_genEndsCode[k] = call[k] + 1;
    std::memcpy(g_genEndsOwn[k], g_genEndsCode[k], 4);
  }
  if (mprotect(stub, size_t(page), PROT_READ | PROT_EXEC) != 0) {
    munmap(stub, size_t(page));
    return;
  }
  g_directGenEnds = SetGenEndsCode(false);
#else
  (void)handle;
#endif
}

// Before it hints a glyph, the hinter looks for two contours that start at
// the same point (CheckForDups: each move against every element after it,
// reporting the first move found again through ReportDuplicates, with its
// y negated). Its entry is pointed at CheckForDuplicates, which finds the
// same move with the moves alone gathered first (the module's walk goes over
// every element for each move). Only changed in the build whose code is
// known, where the path's start is found directly.
constexpr KNOWN_CODE kDupsFunction = {0x61, 0x744b49ea668361f6};
constexpr size_t kDupsReportJump = 0x54;  // its tail jump to ReportDuplicates
constexpr size_t kDupsMoves = 64;         // moves gathered; a path with more is walked as the module walks it
using DupsReportFn = void (*)(int32_t x, int32_t y);
DupsReportFn g_dupsReport = nullptr;
unsigned char* g_dupsCode = nullptr;
unsigned char g_dupsHead[kJumpSize] = {};
bool g_directDups = false;

void CheckForDuplicates() {
  int32_t xs[kDupsMoves], ys[kDupsMoves];
  size_t n = 0;
  for (const PATH_ELEMENT* e = *g_pathStart; e; e = e->next) {
    if (e->type != kMoveTo) continue;
    if (n == kDupsMoves) {
      n = 0;
      break;
    }
    xs[n] = e->x;
    ys[n] = e->y;
    ++n;
  }
  if (n == 0 && *g_pathStart) {
    // Too many moves: the module's walk.
    for (const PATH_ELEMENT* e = *g_pathStart; e; e = e->next) {
      if (e->type != kMoveTo) continue;
      for (const PATH_ELEMENT* d = e->next; d; d = d->next)
        if (d->type == kMoveTo && d->x == e->x && d->y == e->y) return g_dupsReport(e->x, int32_t(0u - uint32_t(e->y)));
    }
    return;
  }
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j)
      if (xs[j] == xs[i] && ys[j] == ys[i]) return g_dupsReport(xs[i], int32_t(0u - uint32_t(ys[i])));
}

bool SetDupsEntry(bool own) {
  return SetEntry(g_dupsCode, &g_dupsHead, reinterpret_cast<const void*>(&CheckForDuplicates), own);
}

// After FindEndPointsDirectly, which finds the path's start.
void CheckDuplicatesDirectly(void* handle) {
#if defined(__x86_64__)
  if (!g_directEndPoints) return;
  const char* code = nullptr;
  if (!KnownNamedFunction(handle, "CheckForDups", kDupsFunction.size, kDupsFunction.bytes, &code) ||
      !Symbol(handle, "ReportDuplicates", &g_dupsReport))
    return;
  if (*reinterpret_cast<PATH_ELEMENT* const* const*>(RipTarget(code, 0, 3, 7)) != g_pathStart ||
      CalledFrom(code, kDupsReportJump) != reinterpret_cast<const char*>(reinterpret_cast<uintptr_t>(g_dupsReport)))
    return;
  KeepHeads(&g_dupsCode, &g_dupsHead, &code, 1);
  g_directDups = SetDupsEntry(false);
#else
  (void)handle;
#endif
}

// GenVPts' helpers, found as its calls and known by their bytes, are
// pointed at BendAfter<false> and BendBefore<false> where GenHPts' are
// routed (the turn test and the bend's tangent and length they use are
// those) and every function they call is the one this program's helpers
// call in their place.
constexpr size_t kGenVBendCalls[2] = {0x1a4, 0x160};  // GenVPts' calls of its helpers, after and before
constexpr KNOWN_FUNCTION kVerticalBendFunctions[2] = {{nullptr, 0x25d, 0xb15a35b57ff10130},
                                                      {nullptr, 0x1e4, 0x3ca539a5a941e371}};
constexpr size_t kVBendWalkCalls[2] = {0x42, 0x38};                 // their calls of NxtForBend and PrvForBend
constexpr size_t kVBendQuotientCalls[2] = {0xde, 0xd5};             // of HorzQuo
constexpr size_t kVBendSharpCalls[2] = {0xfb, 0xf0};                // of the bend test
constexpr size_t kVBendTurnCalls[2] = {0x23b, 0x156};               // of the turn test
constexpr size_t kVBendAddCalls[4] = {0x166, 0x1b1, 0x1d0, 0x18e};  // of AddVSegment, the last the helper before's
unsigned char* g_vBendHelperCode[2] = {};
unsigned char g_vBendHelperHeads[2][kJumpSize] = {};
bool g_directVerticalBends = false;

bool SetVerticalBendEntries(bool own) {
  const void* const entries[2] = {reinterpret_cast<const void*>(&BendAfter<false>),
                                  reinterpret_cast<const void*>(&BendBefore<false>)};
  return SetEntries(g_vBendHelperCode, g_vBendHelperHeads, entries, 2, own);
}

// After FindHorizontalBendsDirectly.
void FindVerticalBendsDirectly(void* handle) {
#if defined(__x86_64__)
  if (!g_directHorizontalBends) return;
  const char* gen = nullptr;
  const char* end = nullptr;
  if (!FunctionRange(handle, "GenVPts", &gen, &end)) return;
  const char* helper[2] = {};
  for (size_t k = 0; k < 2; ++k) {
    helper[k] = CalledFrom(gen, kGenVBendCalls[k]);
    if (!helper[k] || !KnownFunction(helper[k], kVerticalBendFunctions[k].size, kVerticalBendFunctions[k].bytes))
      return;
  }
  const void* const turn = reinterpret_cast<const void*>(g_bendTurn);
  for (size_t k = 0; k < 2; ++k)
    if (CalledFrom(helper[k], kVBendWalkCalls[k]) !=
            reinterpret_cast<const char*>(g_endPointCode[k == 0 ? kNxtForBend : kPrvForBend]) ||
        CalledFrom(helper[k], kVBendQuotientCalls[k]) != reinterpret_cast<const char*>(g_quotientCode[kHorzQuo]) ||
        CalledFrom(helper[k], kVBendSharpCalls[k]) != reinterpret_cast<const char*>(g_sharpBendCode) ||
        CalledFrom(helper[k], kVBendTurnCalls[k]) != turn ||
        *reinterpret_cast<const int32_t* const*>(RipTarget(helper[k], kBendTanLoads[k], 3, 7)) != g_bendTan ||
        *reinterpret_cast<const int32_t* const*>(RipTarget(helper[k], kBendLengthLoads[k], 3, 7)) != g_bendLength)
      return;
  for (size_t k = 0; k < 4; ++k)
    if (CalledFrom(helper[k < 3 ? 0 : 1], kVBendAddCalls[k]) != reinterpret_cast<const char*>(g_segmentCode[kAddV]))
      return;
  KeepHeads(g_vBendHelperCode, g_vBendHelperHeads, helper, 2);
  g_directVerticalBends = SetVerticalBendEntries(false);
#else
  (void)handle;
#endif
}

// GenHPts checks each top and bottom segment's place against the font's
// bands (CheckTfmVal): a place in none of them, but within six units
// outside one, is reported as a near miss. Its entry is pointed at
// CheckBands, which finds the same; at the first segment with a
// near miss it hands that segment and the rest of the list to the module's
// own code (past its test of an empty list), so the messages are its own.
constexpr size_t kBandCheckGoOn = 9;     // past `test %rdi, %rdi; je`
constexpr size_t kBandCheckHead = 5;     // from there to the end of the entry's jump
constexpr size_t kBandErrorLoad = 0x41;  // its load of gBandError's place
constexpr int32_t kNearMiss = 0x600;     // six units
using BandCheckFn = void (*)(const HINT_SEGMENT* list, const int32_t* bands, int32_t length);
unsigned char* g_bandCheckCode = nullptr;
unsigned char g_bandCheckHead[kJumpSize] = {};
BandCheckFn g_ownBandCheck = nullptr;
const bool* g_bandError = nullptr;
bool g_directBandChecks = false;

// Whether `loc` is within a near miss outside the band edge `b`: below a
// bottom edge, above a top one.
[[gnu::always_inline]] inline bool BandNearMiss(int32_t loc, int32_t b, bool bottom) {
  return bottom ? loc >= BendMinus(b, kNearMiss) && loc < b
                : loc <= int32_t(uint32_t(b) + uint32_t(kNearMiss)) && loc > b;
}

void CheckBands(const HINT_SEGMENT* list, const int32_t* bands, int32_t length) {
  if (!list || length <= 1 || *g_bandError) return;
  for (const HINT_SEGMENT* s = list; s; s = s->next) {
    const int32_t loc = int32_t(0u - uint32_t(s->loc));
    bool in = false;
    for (int32_t i = 0; i < length && !in; i += 2) in = loc >= bands[i] && loc <= bands[i + 1];
    if (in) continue;
    for (int32_t k = 0; k < length; ++k)
      if (BandNearMiss(loc, bands[k], (k & 1) == 0)) return g_ownBandCheck(s, bands, length);
  }
}

bool SetBandCheckEntry(bool own) {
  return SetEntry(g_bandCheckCode, &g_bandCheckHead, reinterpret_cast<const void*>(&CheckBands), own);
}

void CheckBandsDirectly(void* handle) {
#if defined(__x86_64__)
  const char* code = nullptr;
  if (!KnownNamedFunction(handle, "CheckTfmVal", 0x15f, 0x1822395adb35864a, &code)) return;
  const auto* const error = static_cast<const bool*>(dlsym(handle, "gBandError"));
  if (!error || *reinterpret_cast<const bool* const*>(RipTarget(code, kBandErrorLoad, 3, 7)) != error) return;
  const char* const from = code + kBandCheckGoOn;
  unsigned char* const own = CopiedHeads(&from, &kBandCheckHead, 1);
  if (!own) return;
  g_ownBandCheck = reinterpret_cast<BandCheckFn>(own);
  g_bandError = error;
  g_directBandChecks = RouteEntry(code, &g_bandCheckCode, g_bandCheckHead, SetBandCheckEntry);
#else
  (void)handle;
#endif
}

// Before it adds a hint point (AddHintPoint) and when it compares or merges
// hint lists (SameHints, MergeFromMainHints), the hinter tests the point
// against a list: 1 when a point of its kind with the same edges is there,
// 0 when one of its kind overlaps it within the band margin's (>> 3) * 2,
// -1 else. The test has no symbol; it is the one AddHintPoint calls. Its
// entry is pointed at PointConflict, which gives the same answers over the
// same walk with the kind's edges chosen once rather than for every point;
// a point of a kind it does not know ('y' and 'm' stand on x, 'b' and 'v'
// on y) goes to the module's own code, whose first load (the margin's
// address from its slot) is copied as a move of that address, so its
// message is its own.
constexpr size_t kAddHintPointConflictCall = 0x81;
constexpr size_t kPointConflictSize = 0x14a;
constexpr uint64_t kPointConflictBytes = 0xd9ac5fda257aced5;
constexpr size_t kPointConflictHead = 14;  // its slot's load, its pushes and the margin's load
using PointConflictFn = int (*)(const HINT_POINT* point, const HINT_POINT* list);
unsigned char* g_pointConflictCode = nullptr;
unsigned char g_pointConflictHead[kJumpSize] = {};
PointConflictFn g_ownPointConflict = nullptr;
int32_t* g_pointConflictMargin = nullptr;  // gBandMargin
bool g_directPointConflicts = false;

template <bool kUpright>
[[gnu::always_inline]] inline int PointConflictOf(const HINT_POINT* point, const HINT_POINT* list, int32_t margin) {
  int32_t low = kUpright ? point->x0 : point->y0, high = kUpright ? point->x1 : point->y1;
  if (low > high) std::swap(low, high);
  const char kind = point->kind;
  for (const HINT_POINT* e = list; e; e = e->next) {
    if (e->kind != kind) continue;
    int32_t a = kUpright ? e->x0 : e->y0, b = kUpright ? e->x1 : e->y1;
    if (a > b) std::swap(a, b);
    if (a == low && b == high) return 1;
    if (Wrapped(a, margin) <= high && Added(b, margin) >= low) return 0;
  }
  return -1;
}

int PointConflict(const HINT_POINT* point, const HINT_POINT* list) {
  const int32_t margin = int32_t(uint32_t(*g_pointConflictMargin >> 3) * 2u);
  switch (point->kind) {
    case 'y':
    case 'm':
      return PointConflictOf<true>(point, list, margin);
    case 'b':
    case 'v':
      return PointConflictOf<false>(point, list, margin);
    default:
      return g_ownPointConflict(point, list);
  }
}

bool SetPointConflictEntry(bool own) {
  return SetEntry(g_pointConflictCode, &g_pointConflictHead, reinterpret_cast<const void*>(&PointConflict), own);
}

void TestPointConflictsDirectly(void* handle) {
#if defined(__x86_64__)
  const char *add = nullptr, *end = nullptr;
  if (!FunctionRange(handle, "AddHintPoint", &add, &end)) return;
  const char* const code = CalledFrom(add, kAddHintPointConflictCall);
  auto* const margin = static_cast<int32_t*>(dlsym(handle, "gBandMargin"));
  if (!code || !margin || !KnownFunction(code, kPointConflictSize, kPointConflictBytes) ||
      *reinterpret_cast<int32_t* const*>(RipTarget(code, 0, 3, 7)) != margin)
    return;
  // The copied start: movabs $gBandMargin, %rax for the slot's load.
  unsigned char* const stub = CopiedHeadMovingAbsolute(code, kPointConflictHead, 0, 7, {0x48, 0xb8}, margin);
  if (!stub) return;
  g_ownPointConflict = reinterpret_cast<PointConflictFn>(stub);
  g_pointConflictMargin = margin;
  g_directPointConflicts = RouteEntry(code, &g_pointConflictCode, g_pointConflictHead, SetPointConflictEntry);
#else
  (void)handle;
#endif
}

}  // namespace

bool AutohintLibraryTestsPointConflictsDirectly() { return LoadedWith(g_directPointConflicts); }

std::string AutohintLibraryPointConflicts(const std::vector<AUTOHINTPOINT>& list,
                                          const std::vector<AUTOHINTPOINT>& points, int32_t margin, int way) {
  LIBRARY& lib = Library();
  std::lock_guard<std::mutex> lock(lib.mutex);
  if (!lib.loaded || !g_directPointConflicts) return "";
  auto held = [](const AUTOHINTPOINT& p) {
    HINT_POINT h{};
    h.x0 = p.x0;
    h.y0 = p.y0;
    h.x1 = p.x1;
    h.y1 = p.y1;
    h.kind = p.kind;
    return h;
  };
  std::vector<HINT_POINT> kept(list.size());
  for (size_t k = 0; k < list.size(); ++k) {
    kept[k] = held(list[k]);
    kept[k].next = k + 1 < list.size() ? &kept[k + 1] : nullptr;
  }
  const int32_t marginWas = *g_pointConflictMargin;
  *g_pointConflictMargin = margin;
  const bool entry = way != 0 || SetPointConflictEntry(true);
  const PointConflictFn test = way == 0   ? reinterpret_cast<PointConflictFn>(g_pointConflictCode)
                               : way == 1 ? &PointConflict
                                          : g_ownPointConflict;
  std::string text;
  for (const AUTOHINTPOINT& p : points) {
    if (!entry) break;
    const HINT_POINT h = held(p);
    text += std::to_string(test(&h, kept.empty() ? nullptr : kept.data())) + " ";
  }
  if (way == 0) SetPointConflictEntry(false);
  *g_pointConflictMargin = marginWas;
  return entry ? text : "";
}

namespace {

// GenVPts and GenHPts each drop, from one of their segment lists, the
// segments that overlap one of another list at the same place when one of
// the two is over three times the other's extent (the overlap test of
// 0xfd00; its helper 0xfc00 reports each segment it drops). The module
// walks the second list from its head for every segment of the first;
// OverlapCuts keeps where that walk last passed only lower places, so each
// list is walked about once. Lists of one index, or an index out of range,
// go to the module's own code.
constexpr size_t kOverlapCutCalls[2] = {0x325, 0x30b};  // in GenVPts and GenHPts
constexpr size_t kOverlapCutSize = 0x16a, kOverlapCutReportSize = 0xf3;
constexpr uint64_t kOverlapCutBytes = 0x2add57ca93db3a14, kOverlapCutReportBytes = 0x9e98c713607334c6;
constexpr size_t kOverlapCutListsLoad = 0x11;                // its load of gSegLists's address
constexpr size_t kOverlapCutReportCalls[2] = {0xd3, 0x146};  // its calls of the helper
constexpr size_t kOverlapCutHead = 17;                       // up to its load of gSegLists
using OverlapCutFn = void (*)(int32_t first, int32_t second);
using OverlapCutReportFn = void (*)(int32_t list, HINT_SEGMENT* segment);
unsigned char* g_overlapCutCode = nullptr;
unsigned char g_overlapCutHead[kJumpSize] = {};
OverlapCutFn g_ownOverlapCut = nullptr;
OverlapCutReportFn g_overlapCutReport = nullptr;
bool g_directOverlapCuts = false;

// The extent of `s`, as the module's 32-bit arithmetic has it.
[[gnu::always_inline]] inline int32_t OverlapExtent(const HINT_SEGMENT* s) {
  return int32_t(uint32_t(s->max) - uint32_t(s->min));
}

[[gnu::always_inline]] inline int32_t OverlapThrice(int32_t v) { return int32_t(uint32_t(v) * 3u); }

void OverlapCuts(int32_t first, int32_t second) {
  if (first == second || uint32_t(first) > 3u || uint32_t(second) > 3u) return g_ownOverlapCut(first, second);
  HINT_SEGMENT** const lists = g_segLists;
  // Every segment of the second list before `passed` (a link: the list's
  // head or a segment's next) is below `last`, the place of the first
  // list's segment before.
  HINT_SEGMENT** passed = &lists[second];
  int32_t last = INT32_MIN;
  HINT_SEGMENT** link = &lists[first];
  for (HINT_SEGMENT* s = *link; s; s = *link) {
    const int32_t loc = s->loc;
    if (loc < last) passed = &lists[second];
    last = loc;
    HINT_SEGMENT* t;
    while ((t = *passed) && t->loc < loc) passed = &t->next;
    if (!t) {
      // All the second list is below `loc`, and so below every place from
      // here up: only a place lower than it needs a look.
      HINT_SEGMENT* r;
      for (link = &s->next; (r = *link) && r->loc >= loc; link = &r->next) {
      }
      continue;
    }
    HINT_SEGMENT** before = passed;
    bool cut = false;
    for (; t && t->loc <= loc; t = *before) {
      if (t->loc == loc && t->min < s->max && t->max > s->min) {
        const auto kind = uint16_t(s->type), other = uint16_t(t->type);
        if (kind == 1) {
          if ((other & 0xfffdu) != 1 && OverlapExtent(t) > OverlapThrice(OverlapExtent(s))) {
            *link = s->next;
            g_overlapCutReport(first, s);
            cut = true;
            break;
          }
        } else if (other == 1 && kind != 3 && OverlapExtent(s) > OverlapThrice(OverlapExtent(t))) {
          *before = t->next;
          g_overlapCutReport(second, t);
          continue;
        }
      }
      before = &t->next;
    }
    if (!cut) link = &s->next;
  }
}

bool SetOverlapCutEntry(bool own) {
  return SetEntry(g_overlapCutCode, &g_overlapCutHead, reinterpret_cast<const void*>(&OverlapCuts), own);
}

// After MakeSegmentsDirectly, which finds gSegLists.
void CutOverlapsDirectly(void* handle) {
#if defined(__x86_64__)
  if (!g_segLists) return;
  const char* code = nullptr;
  const char* end = nullptr;
  const char* const callers[2] = {"GenVPts", "GenHPts"};
  for (size_t k = 0; k < 2; ++k) {
    const char* gen = nullptr;
    if (!FunctionRange(handle, callers[k], &gen, &end)) return;
    const char* const at = CalledFrom(gen, kOverlapCutCalls[k]);
    if (!at || (code && at != code)) return;
    code = at;
  }
  if (!KnownFunction(code, kOverlapCutSize, kOverlapCutBytes) ||
      *reinterpret_cast<HINT_SEGMENT** const*>(RipTarget(code, kOverlapCutListsLoad, 3, 7)) != g_segLists)
    return;
  const char* report = nullptr;
  for (const size_t at : kOverlapCutReportCalls) {
    const char* const to = CalledFrom(code, at);
    if (!to || (report && to != report)) return;
    report = to;
  }
  if (!KnownFunction(report, kOverlapCutReportSize, kOverlapCutReportBytes)) return;
  unsigned char* const own = CopiedHeads(&code, &kOverlapCutHead, 1);
  if (!own) return;
  g_ownOverlapCut = reinterpret_cast<OverlapCutFn>(own);
  g_overlapCutReport = reinterpret_cast<OverlapCutReportFn>(const_cast<char*>(report));
  g_directOverlapCuts = RouteEntry(code, &g_overlapCutCode, g_overlapCutHead, SetOverlapCutEntry);
#else
  (void)handle;
#endif
}

}  // namespace

bool AutohintLibraryCutsOverlapsDirectly() { return LoadedWith(g_directOverlapCuts); }

std::string AutohintLibraryOverlapCuts(const std::vector<AUTOHINTOVERLAPSEGMENT>& segments, int32_t first,
                                       int32_t second, bool own) {
  LIBRARY& lib = Library();
  std::lock_guard<std::mutex> lock(lib.mutex);
  if (!lib.loaded || !g_directOverlapCuts) return "";
  std::vector<HINT_SEGMENT> room(segments.size());
  HINT_SEGMENT* listsWere[4] = {};
  std::memcpy(listsWere, g_segLists, sizeof listsWere);
  std::memset(g_segLists, 0, sizeof listsWere);
  HINT_SEGMENT* tails[4] = {};
  for (size_t k = 0; k < segments.size(); ++k) {
    const AUTOHINTOVERLAPSEGMENT& g = segments[k];
    room[k].loc = g.loc;
    room[k].max = g.max;
    room[k].min = g.min;
    room[k].type = g.type;
    const size_t list = size_t(g.list) & 3;
    (tails[list] ? tails[list]->next : g_segLists[list]) = &room[k];
    tails[list] = &room[k];
  }
  const bool entry = !own || SetOverlapCutEntry(true);
  if (entry) reinterpret_cast<OverlapCutFn>(g_overlapCutCode)(first, second);
  if (own) SetOverlapCutEntry(false);
  std::string text;
  for (size_t list = 0; list < 4; ++list) {
    text += std::to_string(list);
    text += ':';
    for (const HINT_SEGMENT* s = g_segLists[list]; s; s = s->next)
      text.append(1, ' ').append(std::to_string(s - room.data()));
    text += '\n';
  }
  std::memcpy(g_segLists, listsWere, sizeof listsWere);
  return entry ? text : "";
}

namespace {

void FindHinterSteps(LIBRARY& lib, void* handle) {
  const char *start = nullptr, *end = nullptr;
  if (!FunctionRange(handle, "AutoHintString", &start, &end) || size_t(end - start) != kAutoHintStringSize ||
      Fnv1a(reinterpret_cast<const unsigned char*>(start), kAutoHintStringSize) != kAutoHintStringBytes)
    return;
  lib.bezOutput = static_cast<ACBuffer**>(dlsym(handle, "gBezOutput"));
  lib.direct = lib.bezOutput && Symbol(handle, "ParseFontInfo", &lib.parseInfo) &&
               Symbol(handle, "FreeFontInfo", &lib.freeInfo) && Symbol(handle, "set_errorproc", &lib.setErrorProc) &&
               Symbol(handle, "AutoHint", &lib.autoHint);
}

// Loads the module once; called with the mutex held.
void Load(LIBRARY& lib) {
  lib.tried = true;
  const std::string path = FindModule();
  if (path.empty()) {
    lib.where = std::string("no psautohint module in ") + kModuleFolder;
    return;
  }
  std::string why;
  // Whether something in this process (a script) loaded the module before.
  void* before = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (before) dlclose(before);
  void* handle = LoadModule(path, &why);
  if (!handle) {
    lib.where = path + ": " + why;
    return;
  }
  VersionFn version = nullptr;
  const bool all = Symbol(handle, "ACBufferNew", &lib.bufferNew) && Symbol(handle, "ACBufferFree", &lib.bufferFree) &&
                   Symbol(handle, "ACBufferRead", &lib.bufferRead) && Symbol(handle, "AutoHintString", &lib.hint) &&
                   Symbol(handle, "AC_SetMemManager", &lib.setMemManager) &&
                   Symbol(handle, "AC_SetReportCB", &lib.setReport) &&
                   Symbol(handle, "AC_initCallGlobals", &lib.initGlobals) && Symbol(handle, "AC_getVersion", &version);
  // The functions' arguments are those of psautohint 2; another major
  // version may declare them differently.
  const char* v = all ? version() : nullptr;
  if (!all || !v || std::strncmp(v, "2.", 2) != 0) {
    lib.where = path + (all ? ": psautohint " + std::string(v ? v : "?") + " is not version 2"
                            : ": a hinter function is missing");
    dlclose(handle);
    return;
  }
  QuietHinterLog(handle);
  FindHinterSteps(lib, handle);
  if (!before) {
    QuietHinterReports(handle);
    HintEachGlyphOnce(handle);
    WriteAnswersDirectly(handle);
    WriteCoordinatesDirectly(handle);
    WriteStemLinesDirectly(handle);
    FindEndPointsDirectly(handle);
    FindGenEndsDirectly(handle);
    TestHintListsDirectly(handle);
    RemoveFlaresDirectly(handle);
    CheckJoinsDirectly(handle);
    PickValuesDirectly(handle);
    CheckExtraSegmentsDirectly(handle);
    FindBoxesDirectly(handle);
    MakeSegmentsDirectly(handle);
    WeighQuotientsInPlace(handle);
    FindSharpBendsDirectly(handle);
    FindHorizontalBendsDirectly(handle);
    FindVerticalBendsDirectly(handle);
    CheckBandsDirectly(handle);
    TestPointConflictsDirectly(handle);
    CutOverlapsDirectly(handle);
    PruneElementSegmentsDirectly(handle);
    WalkExtraHintsDirectly(handle);
    RunExtraHintsDirectly(handle);
    CheckDuplicatesDirectly(handle);
    CompactSegmentsDirectly(handle);
    EvaluatePairsDirectly(handle);
    PruneValuesDirectly(handle);
    FindFontInfoByName(handle);
    ReadGlyphsDirectly(handle);
    SaveFilesDirectly(handle);
  }
  lib.where = path;
  lib.loaded = true;
}

}  // namespace

bool AutohintLibraryAvailable(std::string* where) {
  LIBRARY& lib = Library();
  std::lock_guard<std::mutex> lock(lib.mutex);
  if (!lib.tried) Load(lib);
  if (where) *where = lib.where;
  return lib.loaded;
}

int AutohintLibraryAnswers() { return Library().answers.load(); }

int AutohintLibraryQuietFunctions() {
  LIBRARY& lib = Library();
  std::lock_guard<std::mutex> lock(lib.mutex);
  return lib.loaded ? g_quietFunctions + (g_quietBoxCheck ? 1 : 0) : 0;
}

bool AutohintLibraryWritesDirectly() { return LoadedWith(g_directWrite); }

bool AutohintLibraryWritesStemLinesDirectly() { return LoadedWith(g_directStems); }

std::string AutohintLibraryStemLines(const std::vector<AUTOHINTSTEM>& stems, bool own) {
  LIBRARY& lib = Library();
  std::lock_guard<std::mutex> lock(lib.mutex);
  if (!lib.loaded || !g_directStems) return "";
  std::vector<HINT_POINT> points(stems.size());
  std::vector<std::array<char, 0x40>> elements(2 * stems.size());
  for (size_t k = 0; k < stems.size(); ++k) {
    const AUTOHINTSTEM& s = stems[k];
    HINT_POINT& h = points[k];
    h = HINT_POINT{
        k + 1 < stems.size() ? &points[k + 1] : nullptr, s.x0, s.y0, s.x1, s.y1, nullptr, nullptr, s.kind, false};
    for (int e = 0; e < 2; ++e) {
      if (s.counts[e] < 0) continue;
      char* element = elements[2 * k + size_t(e)].data();
      std::memcpy(element + 0x32, &s.counts[e], sizeof s.counts[e]);
      (e ? h.p1 : h.p0) = element;
    }
  }
  const std::string before = g_lineBlock;
  std::strcpy(g_lineBlock, "before\n");
  if (own) {
    // The module's own writer, through its entry with its first bytes put back.
    if (!SetEntry(g_stemLinesCode, &g_stemLinesHead, nullptr, true)) return "";
    reinterpret_cast<void (*)(HINT_POINT*)>(g_stemLinesCode)(points.empty() ? nullptr : points.data());
    SetEntry(g_stemLinesCode, &g_stemLinesHead, reinterpret_cast<const void*>(&WriteStemLines), false);
  } else {
    WriteStemLines(points.empty() ? nullptr : points.data());
  }
  std::string lines = g_lineBlock;
  std::strcpy(g_lineBlock, before.c_str());
  for (const HINT_POINT& h : points)
    if (!h.done) lines += "(not marked)";
  return lines;
}

bool AutohintLibraryWritesCoordinatesDirectly() { return LoadedWith(g_directCoordinates); }

std::string AutohintLibraryCoordinates(const std::vector<int32_t>& values, bool round, bool own, size_t room) {
  LIBRARY& lib = Library();
  std::lock_guard<std::mutex> lock(lib.mutex);
  if (!lib.loaded || !g_directCoordinates) return "";
  auto* code = const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(g_currentX)) - kCurrentX;
  unsigned char* const entries[2] = {code + kWriteXEntry, code + kWriteYEntry};
  if (own && !(WriteCode(entries[0], g_coordinateHeads[0], kJumpSize) &&
               WriteCode(entries[1], g_coordinateHeads[1], kJumpSize)))
    return "";
  auto* mutableRound = const_cast<bool*>(g_roundToInt);
  const bool roundWas = *mutableRound;
  ACBuffer* const outputWas = *g_bezOutput;
  ACBuffer* buffer = lib.bufferNew(room);
  *mutableRound = round;
  *g_bezOutput = buffer;
  using WriteFn = void (*)(int32_t);
  std::string currents;
  for (const int32_t v : values) {
    reinterpret_cast<WriteFn>(entries[0])(v);
    reinterpret_cast<WriteFn>(entries[1])(int32_t(0u - uint32_t(v)));
    currents += std::to_string(*g_currentX) + "," + std::to_string(*g_currentY) + " ";
  }
  *mutableRound = roundWas;
  *g_bezOutput = outputWas;
  char* data = nullptr;
  size_t length = 0;
  if (buffer) lib.bufferRead(buffer, &data, &length);
  std::string text = std::string(data ? data : "", data ? length : 0) + "| " + currents;
  if (buffer) lib.bufferFree(buffer);
  if (own) {
    unsigned char head[kJumpSize];
    WriteJump(head, reinterpret_cast<const void*>(&WriteX));
    WriteCode(entries[0], head, kJumpSize);
    WriteJump(head, reinterpret_cast<const void*>(&WriteY));
    WriteCode(entries[1], head, kJumpSize);
  }
  return text;
}

bool AutohintLibraryFindsEndPointsDirectly() { return LoadedWith(g_directEndPoints); }

namespace {

// A test's path, linked, where the module reads its current path; the path it
// had comes back when this goes.
class LINKED_PATH_AT_START {
 public:
  explicit LINKED_PATH_AT_START(const std::vector<AUTOHINTELEMENT>& path)
      : elements(LinkedPath(path)), start_(const_cast<PATH_ELEMENT**>(g_pathStart)), was_(*start_) {
    *start_ = elements.empty() ? nullptr : elements.data();
  }
  ~LINKED_PATH_AT_START() { *start_ = was_; }
  LINKED_PATH_AT_START(const LINKED_PATH_AT_START&) = delete;
  LINKED_PATH_AT_START& operator=(const LINKED_PATH_AT_START&) = delete;

  std::vector<PATH_ELEMENT> elements;

 private:
  PATH_ELEMENT** const start_;
  PATH_ELEMENT* const was_;
};

}  // namespace

std::string AutohintLibraryEndPoints(const std::vector<AUTOHINTELEMENT>& path, bool own) {
  LIBRARY& lib = Library();
  std::lock_guard<std::mutex> lock(lib.mutex);
  if (!lib.loaded || !g_directEndPoints) return "";
  std::vector<PATH_ELEMENT> elements = LinkedPath(path);
  // The entries are called as the hinter calls them, through their places.
  const auto endPoint = reinterpret_cast<EndPointFn>(g_endPointCode[0]);
  const auto endPoints = reinterpret_cast<EndPointsFn>(g_endPointCode[1]);
  const auto tiny = reinterpret_cast<TinyFn>(g_endPointCode[2]);
  if (own && !SetEndPointEntries(true)) return "";
  std::string text;
  for (const PATH_ELEMENT& e : elements) {
    int32_t v[6] = {-1, -1, -1, -1, -1, -1};
    endPoint(&e, &v[0], &v[1]);
    endPoints(&e, &v[2], &v[3], &v[4], &v[5]);
    for (const int32_t n : v) text += std::to_string(n) + " ";
    text += std::to_string(tiny(&e)) + "\n";
  }
  if (own) SetEndPointEntries(false);
  return text;
}

std::string AutohintLibraryBends(const std::vector<AUTOHINTELEMENT>& path, bool own) {
  LIBRARY& lib = Library();
  std::lock_guard<std::mutex> lock(lib.mutex);
  if (!lib.loaded || !g_directEndPoints || path.empty()) return "";
  LINKED_PATH_AT_START linked(path);
  const std::vector<PATH_ELEMENT>& elements = linked.elements;
  const auto next = reinterpret_cast<NextFn>(g_endPointCode[kNxtForBend]);
  const auto prev = reinterpret_cast<PrevFn>(g_endPointCode[kPrvForBend]);
  if (own && !SetEndPointEntries(true)) return "";
  auto index = [&](const PATH_ELEMENT* e) { return e ? std::to_string(e - elements.data()) : std::string("-1"); };
  std::string text;
  for (const PATH_ELEMENT& e : elements) {
    int32_t v[6] = {-1, -1, -1, -1, -1, -1};
    text += index(next(&e, &v[0], &v[1], &v[2], &v[3]));
    for (size_t k = 0; k < 4; ++k) text.append(" ").append(std::to_string(v[k]));
    text.append(" | ").append(index(prev(&e, &v[4], &v[5])));
    for (size_t k = 4; k < 6; ++k) text.append(" ").append(std::to_string(v[k]));
    text += "\n";
  }
  if (own) SetEndPointEntries(false);
  return text;
}

bool AutohintLibraryAddsSegmentsDirectly() { return LoadedWith(g_directSegments); }

namespace {
int g_segmentReports = 0;
void CountReport(char*, int) { ++g_segmentReports; }
}  // namespace

std::string AutohintLibrarySegments(const std::vector<AUTOHINTELEMENT>& path,
                                    const std::vector<AUTOHINTSEGMENT>& segments, bool own, bool reported) {
  LIBRARY& lib = Library();
  std::lock_guard<std::mutex> lock(lib.mutex);
  if (!lib.loaded || !g_directSegments || path.empty()) return "";
  std::vector<PATH_ELEMENT> elements = LinkedPath(path);
  // A small arena of its own for the calls, cleared as the hinter's is.
  std::vector<uint64_t> arena(512, 0);
  char* const from = reinterpret_cast<char*>(arena.data());
  char* const to = from + arena.size() * sizeof(uint64_t);
  auto* const start = const_cast<PATH_ELEMENT**>(g_pathStart);
  auto* const last = const_cast<char**>(g_arenaLast);
  auto* const bonus = const_cast<int32_t*>(g_bonus);
  void** const hook = const_cast<void**>(g_segmentReportHook);
  PATH_ELEMENT* const startWas = *start;
  char* const freeWas = *g_arenaFree;
  char* const lastWas = *last;
  const int32_t bonusWas = *bonus;
  void* const hookWas = *hook;
  HINT_SEGMENT* listsWere[4];
  std::memcpy(listsWere, g_segLists, sizeof listsWere);
  SEGMENT_LINKS* const allWere[2] = {*g_allLinks[0], *g_allLinks[1]};
  *start = elements.data();
  *g_arenaFree = from;
  *last = to;
  *bonus = 0x1234;
  std::memset(g_segLists, 0, sizeof listsWere);
  *g_allLinks[0] = *g_allLinks[1] = nullptr;
  if (reported) *hook = reinterpret_cast<void*>(&CountReport);
  g_segmentReports = 0;
  const auto addH = reinterpret_cast<AddSegmentFn>(g_segmentCode[kAddH]);
  const auto addV = reinterpret_cast<AddSegmentFn>(g_segmentCode[kAddV]);
  const bool entries = !own || SetSegmentEntries(true);
  auto element = [&](int k) { return k >= 0 ? &elements[size_t(k)] : nullptr; };
  for (size_t k = 0; entries && k < segments.size(); ++k) {
    const AUTOHINTSEGMENT& s = segments[k];
    (s.horizontal ? addH : addV)(s.from, s.to, s.loc, element(s.e1), element(s.e2), s.type, int32_t(k));
  }
  if (own) SetSegmentEntries(false);
  // Every word the calls could have written, with the addresses named.
  auto name = [&](const void* p) {
    const char* c = static_cast<const char*>(p);
    const char* e = reinterpret_cast<const char*>(elements.data());
    if (!c) return std::string("0");
    if (c >= from && c <= to) return "a" + std::to_string(c - from);
    if (c >= e && c < e + elements.size() * sizeof(PATH_ELEMENT))
      return "e" + std::to_string((c - e) / ptrdiff_t(sizeof(PATH_ELEMENT))) + "+" +
             std::to_string((c - e) % ptrdiff_t(sizeof(PATH_ELEMENT)));
    char text[24];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p)));
    return std::string(text);
  };
  std::string text = "free " + name(*g_arenaFree) + " reports " + std::to_string(g_segmentReports) + "\nlists";
  for (HINT_SEGMENT* list : {g_segLists[0], g_segLists[1], g_segLists[2], g_segLists[3]}) text += " " + name(list);
  text += "\nlinks " + name(*g_allLinks[0]) + " " + name(*g_allLinks[1]) + "\nelements";
  for (const PATH_ELEMENT& e : elements) text += " " + name(LinksOf(&e, kHLinks)) + "/" + name(LinksOf(&e, kVLinks));
  text += "\narena";
  for (const uint64_t word : arena) text += " " + name(reinterpret_cast<const void*>(uintptr_t(word)));
  *hook = hookWas;
  std::memcpy(g_segLists, listsWere, sizeof listsWere);
  *g_allLinks[0] = allWere[0];
  *g_allLinks[1] = allWere[1];
  *bonus = bonusWas;
  *last = lastWas;
  *g_arenaFree = freeWas;
  *start = startWas;
  return entries ? text : "";
}

bool AutohintLibraryFindsQuotientsDirectly() { return LoadedWith(g_directQuotients); }

std::string AutohintLibraryQuotients(const std::vector<std::array<int32_t, 4>>& lines, float theta, bool own) {
  LIBRARY& lib = Library();
  std::lock_guard<std::mutex> lock(lib.mutex);
  if (!lib.loaded || !g_directQuotients) return "";
  auto* const at = const_cast<float*>(g_theta);
  const float thetaWas = *at;
  *at = theta;
  const auto horizontal = reinterpret_cast<QuotientFn>(g_quotientCode[kHorzQuo]);
  const auto vertical = reinterpret_cast<QuotientFn>(g_quotientCode[kVertQuo]);
  const bool entries = !own || SetQuotientEntries(true);
  std::string text;
  for (size_t k = 0; entries && k < lines.size(); ++k) {
    const std::array<int32_t, 4>& l = lines[k];
    text += std::to_string(horizontal(l[0], l[1], l[2], l[3])) + " " +
            std::to_string(vertical(l[0], l[1], l[2], l[3])) + "\n";
  }
  if (own) SetQuotientEntries(false);
  *at = thetaWas;
  return entries ? text : "";
}

bool AutohintLibraryWeighsQuotientsInPlace() { return LoadedWith(g_weighsInPlace); }

bool AutohintLibraryFindsSharpBendsDirectly() { return LoadedWith(g_directSharpBends); }

std::string AutohintLibrarySharpBends(const std::vector<std::array<int32_t, 6>>& turns, bool own) {
  LIBRARY& lib = Library();
  std::lock_guard<std::mutex> lock(lib.mutex);
  if (!lib.loaded || !g_directSharpBends) return "";
  using SharpBendFn = bool (*)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t);
  const auto sharp = reinterpret_cast<SharpBendFn>(g_sharpBendCode);
  if (own && !SetSharpBendEntry(true)) return "";
  std::string text;
  for (const std::array<int32_t, 6>& t : turns) text += sharp(t[0], t[1], t[2], t[3], t[4], t[5]) ? '1' : '0';
  if (own) SetSharpBendEntry(false);
  return text;
}

bool AutohintLibraryFindsHorizontalBendsDirectly() { return LoadedWith(g_directHorizontalBends); }

bool AutohintLibraryFindsVerticalBendsDirectly() { return LoadedWith(g_directVerticalBends); }

namespace {

// The bend helpers' segments (see AutohintLibraryHorizontalBends), GenHPts'
// (`horizontal`) or GenVPts'.
std::string BendSegments(const std::vector<AUTOHINTELEMENT>& path, const std::vector<AUTOHINTBENDLINE>& lines,
                         int32_t tan, int32_t length, bool own, bool horizontal) {
  LIBRARY& lib = Library();
  std::lock_guard<std::mutex> lock(lib.mutex);
  if (!lib.loaded || !(horizontal ? g_directHorizontalBends : g_directVerticalBends) || path.empty()) return "";
  unsigned char* const* const code = horizontal ? g_bendHelperCode : g_vBendHelperCode;
  const auto set = horizontal ? &SetHorizontalBendEntries : &SetVerticalBendEntries;
  std::vector<PATH_ELEMENT> elements = LinkedPath(path);
  std::vector<uint64_t> arena(4096, 0);
  char* const from = reinterpret_cast<char*>(arena.data());
  auto* const start = const_cast<PATH_ELEMENT**>(g_pathStart);
  auto* const last = const_cast<char**>(g_arenaLast);
  auto* const tanAt = const_cast<int32_t*>(g_bendTan);
  auto* const lengthAt = const_cast<int32_t*>(g_bendLength);
  auto* const thetaAt = const_cast<float*>(g_theta);
  PATH_ELEMENT* const startWas = *start;
  char* const freeWas = *g_arenaFree;
  char* const lastWas = *last;
  const int32_t tanWas = *tanAt, lengthWas = *lengthAt;
  const float thetaWas = *thetaAt;
  HINT_SEGMENT* listsWere[4];
  std::memcpy(listsWere, g_segLists, sizeof listsWere);
  SEGMENT_LINKS* const allWere[2] = {*g_allLinks[0], *g_allLinks[1]};
  *start = elements.data();
  *last = from + arena.size() * sizeof(uint64_t);
  *tanAt = tan;
  *lengthAt = length;
  *thetaAt = 0.38f;
  const BendHelperFn helper[2] = {reinterpret_cast<BendHelperFn>(code[0]), reinterpret_cast<BendHelperFn>(code[1])};
  const bool entries = !own || set(true);
  std::string text;
  for (size_t k = 0; entries && k < lines.size(); ++k) {
    const AUTOHINTBENDLINE& l = lines[k];
    std::fill(arena.begin(), arena.end(), 0);
    *g_arenaFree = from;
    std::memset(g_segLists, 0, sizeof listsWere);
    *g_allLinks[0] = *g_allLinks[1] = nullptr;
    helper[l.after ? 0 : 1](l.x0, l.y0, l.x1, l.y1, &elements[size_t(l.element)]);
    text += "used " + std::to_string(*g_arenaFree - from);
    for (size_t list = 0; list < 4; ++list)
      for (const HINT_SEGMENT* s = g_segLists[list]; s; s = s->next)
        text += " | " + std::to_string(list) + " " + std::to_string(s->loc) + " " + std::to_string(s->max) + " " +
                std::to_string(s->min) + " e" + std::to_string(s->element ? s->element - elements.data() : -1) + " " +
                std::to_string(s->type);
    text += "\n";
  }
  if (own) set(false);
  std::memcpy(g_segLists, listsWere, sizeof listsWere);
  *g_allLinks[0] = allWere[0];
  *g_allLinks[1] = allWere[1];
  *thetaAt = thetaWas;
  *lengthAt = lengthWas;
  *tanAt = tanWas;
  *last = lastWas;
  *g_arenaFree = freeWas;
  *start = startWas;
  return entries ? text : "";
}

}  // namespace

std::string AutohintLibraryHorizontalBends(const std::vector<AUTOHINTELEMENT>& path,
                                           const std::vector<AUTOHINTBENDLINE>& lines, int32_t tan, int32_t length,
                                           bool own) {
  return BendSegments(path, lines, tan, length, own, true);
}

std::string AutohintLibraryVerticalBends(const std::vector<AUTOHINTELEMENT>& path,
                                         const std::vector<AUTOHINTBENDLINE>& lines, int32_t tan, int32_t length,
                                         bool own) {
  return BendSegments(path, lines, tan, length, own, false);
}

bool AutohintLibraryChecksBandsDirectly() { return LoadedWith(g_directBandChecks); }

namespace {
std::string* g_bandReports = nullptr;
void KeepBandReport(char* message, int) { g_bandReports->append(message ? message : "").append("\n"); }
}  // namespace

std::string AutohintLibraryBandChecks(const std::vector<int32_t>& locs, const std::vector<int32_t>& bands,
                                      int32_t length, bool error, bool own) {
  LIBRARY& lib = Library();
  std::lock_guard<std::mutex> lock(lib.mutex);
  if (!lib.loaded || !g_directBandChecks || !vx_hinter_report_hook) return "";
  std::vector<HINT_SEGMENT> segments(locs.size());
  for (size_t k = 0; k < locs.size(); ++k) {
    segments[k].loc = locs[k];
    segments[k].next = k + 1 < locs.size() ? &segments[k + 1] : nullptr;
  }
  std::vector<int32_t> room = bands;
  room.resize(std::max(room.size(), size_t(std::max(length, 0)) + 1), 0);
  auto* const errorAt = const_cast<bool*>(g_bandError);
  const bool errorWas = *errorAt;
  void* const hookWas = *vx_hinter_report_hook;
  std::string text;
  g_bandReports = &text;
  *vx_hinter_report_hook = reinterpret_cast<void*>(&KeepBandReport);
  *errorAt = error;
  const bool entry = !own || SetBandCheckEntry(true);
  if (entry)
    reinterpret_cast<BandCheckFn>(g_bandCheckCode)(segments.empty() ? nullptr : segments.data(), room.data(), length);
  if (own) SetBandCheckEntry(false);
  *errorAt = errorWas;
  *vx_hinter_report_hook = hookWas;
  g_bandReports = nullptr;
  return entry ? text + "done\n" : "";
}

bool AutohintLibraryTestsHintListsDirectly() { return LoadedWith(g_directHintLists); }

std::string AutohintLibraryHintListTests(const std::vector<AUTOHINTLISTSEGMENT>& segments,
                                         const std::vector<AUTOHINTVALUE>& hints, int32_t margin, bool own) {
  LIBRARY& lib = Library();
  std::lock_guard<std::mutex> lock(lib.mutex);
  if (!lib.loaded || !g_directHintLists) return "";
  // A ghost's kind is that of a segment of its own.
  std::vector<HINT_SEGMENT> kinds(segments.size() + hints.size());
  auto value = [&](const AUTOHINTVALUE& a, HINT_SEGMENT& kind) {
    HINT_VALUE v{};
    v.loc1 = a.loc1;
    v.loc2 = a.loc2;
    v.flags = a.ghost ? 1 : 0;
    kind.type = a.kind;
    v.seg1 = &kind;
    return v;
  };
  std::vector<HINT_VALUE> list(hints.size());
  for (size_t k = 0; k < hints.size(); ++k) {
    list[k] = value(hints[k], kinds[segments.size() + k]);
    list[k].next = k + 1 < hints.size() ? &list[k + 1] : nullptr;
  }
  std::vector<HINT_VALUE> values(segments.size());
  std::vector<HINT_SEGMENT> segs(segments.size());
  std::vector<SEGMENT_LINK> links(segments.size());
  std::vector<SEGMENT_LIST> lists(segments.size());
  for (size_t k = 0; k < segments.size(); ++k) {
    values[k] = value(segments[k].value, kinds[k]);
    segs[k] = HINT_SEGMENT{};
    segs[k].loc = segments[k].loc;
    segs[k].value = segments[k].hinted ? &values[k] : nullptr;
    links[k].segment = &segs[k];
    lists[k].link = &links[k];
    lists[k].next = k + 1 < segments.size() ? &lists[k + 1] : nullptr;
  }
  const HINT_VALUE* const first = list.empty() ? nullptr : list.data();
  // The entry is called as the hinter calls it, through its place.
  const auto test = reinterpret_cast<TestHintListFn>(g_testHintListCode);
  auto* const bandMargin = const_cast<int32_t*>(g_bandMargin);
  const int32_t marginWas = *bandMargin;
  *bandMargin = margin;
  if (own && !SetHintListEntry(true)) {
    *bandMargin = marginWas;
    return "";
  }
  std::string text;
  for (int flag = 0; flag < 2; ++flag) {
    for (int all = 0; all < 2; ++all) {
      text += std::to_string(test(lists.empty() ? nullptr : lists.data(), first, flag, all)) + ":";
      for (SEGMENT_LIST& l : lists) {
        SEGMENT_LIST alone{nullptr, l.link};
        text += ' ';
        text += std::to_string(test(&alone, first, flag, all));
      }
      text += "\n";
    }
  }
  if (own) SetHintListEntry(false);
  *bandMargin = marginWas;
  return text;
}

bool AutohintLibraryRemovesFlaresDirectly() { return LoadedWith(g_directFlares); }

namespace {

// The segment lists of a test path's elements, and each element's two
// lists as made (vertical first).
struct TEST_SEGMENT_LISTS {
  std::vector<HINT_VALUE> values;
  std::vector<HINT_SEGMENT> segs;
  std::vector<SEGMENT_LINK> links;
  std::vector<SEGMENT_LIST> lists;
  std::vector<const SEGMENT_LIST*> heads;
};

// A test path linked as the hinter links it, each element given its
// vertical and horizontal segments in the order described; `fill` sets a
// segment and its value (both cleared) from its description.
template <typename ELEMENT, typename FILL>
std::vector<PATH_ELEMENT> LinkedTestPath(const std::vector<ELEMENT>& path, TEST_SEGMENT_LISTS& s, FILL fill) {
  std::vector<AUTOHINTELEMENT> plain;
  size_t count = 0;
  for (const ELEMENT& a : path) {
    plain.push_back(a.element);
    count += a.vertical.size() + a.horizontal.size();
  }
  std::vector<PATH_ELEMENT> elements = LinkedPath(plain);
  s.values.assign(count, HINT_VALUE{});
  s.segs.assign(count, HINT_SEGMENT{});
  s.links.assign(count, SEGMENT_LINK{});
  s.lists.assign(count, SEGMENT_LIST{});
  s.heads.clear();
  size_t k = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    for (const bool vertical : {true, false}) {
      SEGMENT_LIST* head = nullptr;
      const auto& from = vertical ? path[i].vertical : path[i].horizontal;
      for (size_t j = from.size(); j-- > 0; ++k) {
        fill(from[j], &elements[i], s.values[k], s.segs[k]);
        s.links[k].segment = &s.segs[k];
        s.lists[k] = SEGMENT_LIST{head, &s.links[k]};
        head = &s.lists[k];
      }
      SetSegments(&elements[i], vertical, head);
      s.heads.push_back(head);
    }
  }
  return elements;
}

}  // namespace

std::string AutohintLibraryFlares(const std::vector<AUTOHINTFLAREELEMENT>& path, int32_t limit, bool own) {
  LIBRARY& lib = Library();
  std::lock_guard<std::mutex> lock(lib.mutex);
  if (!lib.loaded || !g_directFlares || path.empty()) return "";
  TEST_SEGMENT_LISTS segments;
  std::vector<PATH_ELEMENT> elements = LinkedTestPath(
      path, segments, [](const AUTOHINTFLARESEGMENT& from, PATH_ELEMENT*, HINT_VALUE& value, HINT_SEGMENT& seg) {
        value.value = from.value;
        value.spacing = from.spacing;
        value.loc1 = from.loc1;
        value.loc2 = from.loc2;
        seg.loc = from.loc;
        seg.value = &value;
      });
  auto* const start = const_cast<PATH_ELEMENT**>(g_pathStart);
  auto* const flareLimit = const_cast<int32_t*>(g_flareLimit);
  PATH_ELEMENT* const startWas = *start;
  const int32_t limitWas = *flareLimit;
  *start = elements.data();
  *flareLimit = limit;
  // The entry is called as the hinter calls it, through its place.
  const auto remove = reinterpret_cast<RemoveFlaresFn>(g_removeFlaresCode);
  std::string text;
  if (!own || SetFlaresEntry(true)) {
    remove(1);
    remove(0);
    if (own) SetFlaresEntry(false);
    // The segments each element keeps, by where they lie.
    for (const PATH_ELEMENT& e : elements) {
      for (const bool vertical : {true, false}) {
        for (const SEGMENT_LIST* l = SegmentsOf(&e, vertical); l; l = l->next)
          text += std::to_string(l->link->segment->loc) + " ";
        text += vertical ? "| " : "\n";
      }
    }
  }
  *start = startWas;
  *flareLimit = limitWas;
  return text;
}

bool AutohintLibraryPicksValuesDirectly() { return LoadedWith(g_directPicks); }

std::string AutohintLibraryPicks(const std::vector<AUTOHINTELEMENT>& path,
                                 const std::vector<AUTOHINTPICKSEGMENT>& segments,
                                 const std::vector<AUTOHINTPICKVALUE>& values, const std::vector<int32_t>& blues,
                                 const std::vector<int32_t>& prunes, int32_t maxMerge, int32_t pruneB, bool own) {
  LIBRARY& lib = Library();
  std::lock_guard<std::mutex> lock(lib.mutex);
  if (!lib.loaded || !g_directPicks) return "";
  std::vector<PATH_ELEMENT> elements = LinkedPath(path);
  auto elementAt = [&](int k) { return k >= 0 && size_t(k) < elements.size() ? &elements[size_t(k)] : nullptr; };
  std::vector<HINT_SEGMENT> segs(segments.size());
  auto segmentAt = [&](int k) { return k >= 0 && size_t(k) < segs.size() ? &segs[size_t(k)] : nullptr; };
  for (size_t k = 0; k < segs.size(); ++k) {
    segs[k] = HINT_SEGMENT{};
    segs[k].next = k + 1 < segs.size() ? &segs[k + 1] : nullptr;
    segs[k].loc = segments[k].loc;
    segs[k].max = segments[k].max;
    segs[k].min = segments[k].min;
    segs[k].element = elementAt(segments[k].element);
  }
  std::vector<PICKED_VALUE> list(values.size());
  auto* const start = const_cast<PATH_ELEMENT**>(g_pathStart);
  auto* const merge = const_cast<int32_t*>(g_maxMerge);
  auto* const prune = const_cast<int32_t*>(g_pruneB);
  PATH_ELEMENT* const startWas = *start;
  const int32_t mergeWas = *merge, pruneWas = *prune;
  *start = elements.empty() ? nullptr : elements.data();
  *merge = maxMerge;
  *prune = pruneB;
  // The entries are called as the hinter calls them, through their places.
  const auto close = reinterpret_cast<CloseSegsFn>(g_pickCode[0]);
  const auto pick = reinterpret_cast<PickValuesFn>(g_pickCode[1]);
  std::string text;
  if (!own || SetPickEntries(true)) {
    for (int first = 0; first < 2; ++first) {
      for (int vertical = 0; vertical < 2; ++vertical) {
        for (size_t k = 0; k < list.size(); ++k) {
          const AUTOHINTPICKVALUE& a = values[k];
          list[k] = PICKED_VALUE{k + 1 < list.size() ? &list[k + 1] : nullptr,
                                 a.value,
                                 a.spacing,
                                 a.initial,
                                 a.loc1,
                                 a.loc2,
                                 uint8_t((a.ghost ? 1 : 0) | 2),
                                 segmentAt(a.seg1),
                                 segmentAt(a.seg2)};
        }
        for (HINT_SEGMENT& s : segs) s.value = nullptr;
        pick(segs.empty() ? nullptr : segs.data(), first, list.empty() ? nullptr : list.data(), int32_t(blues.size()),
             blues.data(), int32_t(prunes.size()), prunes.empty() ? nullptr : prunes.data(), vertical);
        text += std::to_string(first) + std::to_string(vertical) + ":";
        for (const HINT_SEGMENT& s : segs)
          (text += ' ') += std::to_string(s.value ? reinterpret_cast<PICKED_VALUE*>(s.value) - list.data() : -1);
        text += " |";
        for (const PICKED_VALUE& v : list) (text += ' ') += std::to_string(v.flags);
        text += "\n";
      }
    }
    for (int vertical = 0; vertical < 2; ++vertical) {
      text += "c" + std::to_string(vertical) + ":";
      for (size_t i = 0; i <= segs.size(); ++i)
        for (size_t j = 0; j <= segs.size(); ++j)
          text += close(segmentAt(int(i)), segmentAt(int(j)), vertical) ? "1" : "0";
      text += "\n";
    }
    if (own) SetPickEntries(false);
  }
  *start = startWas;
  *merge = mergeWas;
  *prune = pruneWas;
  return text;
}

bool AutohintLibraryChecksExtraSegmentsDirectly() { return LoadedWith(g_directExtras); }

std::string AutohintLibraryExtraSegments(const std::vector<AUTOHINTEXTRAELEMENT>& path, int32_t bandMargin, bool own) {
  LIBRARY& lib = Library();
  std::lock_guard<std::mutex> lock(lib.mutex);
  if (!lib.loaded || !g_directExtras || !g_directHintLists || path.empty()) return "";
  std::vector<PATH_ELEMENT> elements;
  TEST_SEGMENT_LISTS segments;
  const std::vector<const SEGMENT_LIST*>& heads = segments.heads;
  auto build = [&] {
    elements = LinkedTestPath(
        path, segments,
        [](const AUTOHINTEXTRASEGMENT& from, PATH_ELEMENT* element, HINT_VALUE& value, HINT_SEGMENT& seg) {
          value.value = 100;
          value.loc1 = from.loc1;
          value.loc2 = from.loc2;
          seg.loc = from.loc;
          seg.max = from.loc1;
          seg.min = from.loc2;
          seg.element = element;
          seg.value = from.hinted ? &value : nullptr;
        });
    for (size_t i = 0; i < path.size(); ++i)
      reinterpret_cast<unsigned char*>(&elements[i])[kCarryFlags] = path[i].flags;
  };
  // Each element's lists, by the list as made (or the places of its
  // segments when it is another), and its flags.
  auto state = [&] {
    std::string text;
    for (const PATH_ELEMENT& e : elements) {
      for (const bool vertical : {true, false}) {
        const SEGMENT_LIST* const l = SegmentsOf(&e, vertical);
        const auto at = std::find(heads.begin(), heads.end(), l);
        if (!l) {
          text += "- ";
        } else if (at != heads.end()) {
          text += 'l';
          text += std::to_string(at - heads.begin());
          text += ' ';
        } else {
          for (const SEGMENT_LIST* m = l; m; m = m->next) {
            text += std::to_string(m->link->segment->loc);
            text += ',';
          }
          text += " ";
        }
      }
      text += std::to_string(reinterpret_cast<const unsigned char*>(&e)[kCarryFlags]);
      text += "; ";
    }
    return text + "\n";
  };
  auto* const start = const_cast<PATH_ELEMENT**>(g_pathStart);
  auto* const margin = const_cast<int32_t*>(g_bandMargin);
  PATH_ELEMENT* const startWas = *start;
  const int32_t marginWas = *margin;
  const bool editWas = *g_extraEditGlyph;
  *margin = bandMargin;
  *g_extraEditGlyph = false;
  // The entries are called as the hinter calls them, through their places.
  const auto conflict = reinterpret_cast<ExtraConflictFn>(g_extraCode[0]);
  const auto carry = reinterpret_cast<ExtraCarryFn>(g_extraCode[1]);
  std::string text;
  if (!own || SetExtraEntries(true)) {
    for (int flag = 0; flag < 2; ++flag) {
      for (int vertical = 0; vertical < 2; ++vertical) {
        build();
        *start = elements.data();
        text += "c" + std::to_string(flag) + std::to_string(vertical) + ": ";
        for (PATH_ELEMENT& e : elements) text += conflict(&e, flag, vertical) ? "1" : "0";
        text += " " + state();
      }
    }
    build();
    *start = elements.data();
    for (PATH_ELEMENT& e : elements) {
      int32_t x = 0, y = 0;
      EndPointOf(&e, &x, &y);
      carry(&e, 1, y);
      carry(&e, 0, x);
    }
    text += "p: " + state();
    if (own) SetExtraEntries(false);
  }
  *start = startWas;
  *margin = marginWas;
  *g_extraEditGlyph = editWas;
  return text;
}

bool AutohintLibraryPrunesElementSegmentsDirectly() {
  return LoadedWith(g_directSegsPrune) && LoadedWith(g_directListTests);
}

std::string AutohintLibraryElementLists(const std::vector<AUTOHINTLISTSELEMENT>& path,
                                        const std::vector<std::pair<int32_t, int32_t>> (&hints)[2], bool own) {
  LIBRARY& lib = Library();
  std::lock_guard<std::mutex> lock(lib.mutex);
  if (!lib.loaded || !g_directSegsPrune || !g_directListTests || path.empty()) return "";
  std::vector<PATH_ELEMENT> elements;
  TEST_SEGMENT_LISTS segments;
  std::vector<AUTOHINTLISTENTRY::KIND> kinds;
  // With `links` false, an entry with no link is given a link with no
  // segment (the tests of a list read every entry's link).
  auto build = [&](bool links) {
    kinds.clear();
    elements =
        LinkedTestPath(path, segments,
                       [&](const AUTOHINTLISTENTRY& from, PATH_ELEMENT* element, HINT_VALUE& value, HINT_SEGMENT& seg) {
                         value.value = 100;
                         value.loc1 = from.loc1;
                         value.loc2 = from.loc2;
                         seg.loc = from.loc;
                         seg.element = element;
                         seg.value = from.kind == AUTOHINTLISTENTRY::kUnhinted ? nullptr : &value;
                         kinds.push_back(from.kind);
                       });
    for (size_t k = 0; k < kinds.size(); ++k) {
      if (kinds[k] == AUTOHINTLISTENTRY::kNoSegment || kinds[k] == AUTOHINTLISTENTRY::kNoLink)
        segments.links[k].segment = nullptr;
      if (kinds[k] == AUTOHINTLISTENTRY::kNoLink && links) segments.lists[k].link = nullptr;
    }
    for (size_t i = 1; i < path.size(); ++i)
      if (path[i].shared)
        for (const bool vertical : {true, false})
          SetSegments(&elements[i], vertical, SegmentsOf(&elements[i - 1], vertical));
  };
  // A list as the places of its segments (the index of the entry where it
  // has none).
  auto places = [&](const SEGMENT_LIST* l) {
    if (!l) return std::string("-");
    std::string text;
    for (size_t n = 0; l && n < 2 * segments.lists.size(); l = l->next, ++n) {
      const HINT_SEGMENT* const s = l->link ? l->link->segment : nullptr;
      if (!s) text += '#';
      text += std::to_string(s ? int64_t(s->loc) : int64_t(l - segments.lists.data()));
      text += ',';
    }
    return text;
  };
  std::vector<HINT_VALUE> taken[2];
  for (size_t d = 0; d < 2; ++d) {
    taken[d].assign(hints[d].size(), HINT_VALUE{});
    for (size_t k = 0; k < hints[d].size(); ++k) {
      taken[d][k].value = 100;
      taken[d][k].loc1 = hints[d][k].first;
      taken[d][k].loc2 = hints[d][k].second;
      taken[d][k].next = k + 1 < hints[d].size() ? &taken[d][k + 1] : nullptr;
    }
  }
  auto* const start = const_cast<PATH_ELEMENT**>(g_pathStart);
  bool* const use[2] = {const_cast<bool*>(g_segsUse[0]), const_cast<bool*>(g_segsUse[1])};
  auto* const hinting0 = const_cast<const HINT_VALUE**>(g_segsHints[0]);
  auto* const hinting1 = const_cast<const HINT_VALUE**>(g_segsHints[1]);
  PATH_ELEMENT* const startWas = *start;
  const bool useWas[2] = {*use[0], *use[1]};
  const HINT_VALUE* const hintingWas[2] = {*hinting0, *hinting1};
  *hinting0 = taken[0].empty() ? nullptr : taken[0].data();
  *hinting1 = taken[1].empty() ? nullptr : taken[1].data();
  using ListTestsFn = void (*)(PATH_ELEMENT*, SEGMENT_LIST**, SEGMENT_LIST**, int*, int*);
  const auto tests = reinterpret_cast<ListTestsFn>(g_segsCode[1]);
  const auto prune = reinterpret_cast<void (*)()>(g_segsCode[0]);
  std::string text;
  if (!own || (SetSegsPruneEntry(true) && SetListTestsEntry(true))) {
    build(false);
    *start = elements.data();
    for (int h = 0; h < 2; ++h) {
      for (int v = 0; v < 2; ++v) {
        *use[0] = h != 0;
        *use[1] = v != 0;
        text += "t" + std::to_string(h) + std::to_string(v) + ": ";
        for (PATH_ELEMENT& e : elements) {
          SEGMENT_LIST* lists[2] = {};
          int answers[2] = {7, 7};
          tests(&e, &lists[0], &lists[1], &answers[0], &answers[1]);
          for (size_t d = 0; d < 2; ++d) text += places(lists[d]) + " " + std::to_string(answers[d]) + " ";
          text += "; ";
        }
        text += "\n";
      }
    }
    build(true);
    *start = elements.data();
    prune();
    text += "p: ";
    for (const PATH_ELEMENT& e : elements)
      text += places(SegmentsOf(&e, true)) + " " + places(SegmentsOf(&e, false)) + "; ";
    text += "\n";
  }
  if (own) {
    SetSegsPruneEntry(false);
    SetListTestsEntry(false);
  }
  *start = startWas;
  *use[0] = useWas[0];
  *use[1] = useWas[1];
  *hinting0 = hintingWas[0];
  *hinting1 = hintingWas[1];
  return text;
}

bool AutohintLibraryFindsFontInfoByName() { return LoadedWith(g_indexedInfo); }

bool AutohintLibraryHintsOncePerGlyph() { return LoadedWith(g_onePass); }

int HintWithLibrary(const std::string& fontInfo, const std::string& bez, std::string& out, std::string& message) {
  LIBRARY& lib = Library();
  std::lock_guard<std::mutex> lock(lib.mutex);
  if (!lib.tried) Load(lib);
  if (!lib.loaded) return -1;
  // Set for every glyph: a script may have called the module's entry
  // point, which installs its own. The messages go nowhere, as the
  // children's do.
  lib.setMemManager(nullptr, &Manage);
  lib.setReport(nullptr);
  // An empty glyph is given a buffer of no room, as the module's own entry
  // point gives it (and the module reports that it has no memory).
  const size_t bezLength = std::strlen(bez.c_str());
  ACBuffer* buffer = nullptr;
  if (g_directWrite && bezLength > 0) {
    if (!lib.answerBuffer) lib.answerBuffer = lib.bufferNew(4 * bezLength + 4096);
    buffer = lib.answerBuffer;
    if (buffer) reinterpret_cast<AC_BUFFER*>(buffer)->length = 0;
  } else {
    buffer = lib.bufferNew(4 * bezLength);
  }
  if (!buffer) {
    lib.initGlobals();
    return -1;
  }
  const int rc = lib.direct ? HintParsed(lib, fontInfo, bez.c_str(), buffer)
                            : lib.hint(bez.c_str(), fontInfo.c_str(), buffer, 0, 1, 0);
  int answer = -1;
  if (rc == kSuccess) {
    char* data = nullptr;
    size_t length = 0;
    lib.bufferRead(buffer, &data, &length);
    out.assign(data ? data : "", data ? length : 0);
    answer = 1;
  } else if (rc != kMemoryError) {
    // The texts the module's entry point raises.
    message = rc == kFatalError ? "Fatal error" : rc == kInvalidInput ? "Invalid glyph data" : "Hinting failed";
    answer = 0;
  }
  if (buffer != lib.answerBuffer) lib.bufferFree(buffer);
  lib.initGlobals();
  if (answer >= 0) ++lib.answers;
  return answer;
}

bool AutohintLibraryWalksExtraHintsDirectly() { return LoadedWith(g_directWalks); }

namespace {

// Hints one glyph through a routing patched inside a module function: with
// the module's own bytes put back for the call (own), or as loaded. -2 when
// the routing is off or its bytes cannot be written.
int HintWithCodeSwitched(const bool& routed, bool (*setCode)(bool own), const std::string& fontInfo,
                         const std::string& bez, std::string& out, std::string& message, bool own) {
  LIBRARY& lib = Library();
  {
    std::lock_guard<std::mutex> lock(lib.mutex);
    if (!lib.loaded || !routed || (own && !setCode(true))) return -2;
  }
  const int answer = HintWithLibrary(fontInfo, bez, out, message);
  if (own) {
    std::lock_guard<std::mutex> lock(lib.mutex);
    setCode(false);
  }
  return answer;
}

}  // namespace

int AutohintLibraryHintWalked(const std::string& fontInfo, const std::string& bez, std::string& out,
                              std::string& message, bool own) {
  return HintWithCodeSwitched(g_directWalks, SetWalksCode, fontInfo, bez, out, message, own);
}

bool AutohintLibraryRunsExtraHintsDirectly() { return LoadedWith(g_directRuns); }

bool AutohintLibraryFindsGenEndsDirectly() { return LoadedWith(g_directGenEnds); }

std::string AutohintLibraryGenEnds(const std::vector<AUTOHINTELEMENT>& path, bool own) {
  LIBRARY& lib = Library();
  std::lock_guard<std::mutex> lock(lib.mutex);
  if (!lib.loaded || !g_directGenEnds || path.empty()) return "";
  LINKED_PATH_AT_START linked(path);
  static std::string* reports = nullptr;
  std::string text;
  reports = &text;
  lib.setReport([](char* message, int level) {
    reports->append(" [").append(std::to_string(level)).append(" ").append(message).append("]");
  });
  // The module's own GetEndPoints, its entry's first bytes put back.
  const auto endPoints = reinterpret_cast<EndPointsFn>(g_endPointCode[1]);
  if (own) SetEndPointEntries(true);
  for (const PATH_ELEMENT& e : linked.elements) {
    int32_t v[4] = {-1, -1, -1, -1};
    if (own) {
      endPoints(&e, &v[0], &v[1], &v[2], &v[3]);
    } else {
      GenEnds(&e, &v[0], &v[1], &v[2], &v[3]);
    }
    for (const int32_t n : v) text.append(" ").append(std::to_string(n));
    text += "\n";
  }
  if (own) SetEndPointEntries(false);
  lib.setReport(nullptr);
  reports = nullptr;
  return text;
}

int AutohintLibraryHintGenEnds(const std::string& fontInfo, const std::string& bez, std::string& out,
                               std::string& message, bool own) {
  return HintWithCodeSwitched(g_directGenEnds, SetGenEndsCode, fontInfo, bez, out, message, own);
}

bool AutohintLibraryChecksDuplicatesDirectly() { return LoadedWith(g_directDups); }

std::string AutohintLibraryDuplicates(const std::vector<AUTOHINTELEMENT>& path, bool own) {
  LIBRARY& lib = Library();
  std::lock_guard<std::mutex> lock(lib.mutex);
  if (!lib.loaded || !g_directDups) return "";
  LINKED_PATH_AT_START linked(path);
  static std::string* reports = nullptr;
  std::string text;
  reports = &text;
  lib.setReport([](char* message, int level) { *reports += std::to_string(level) + " " + message + "\n"; });
  if (own) SetDupsEntry(true);
  reinterpret_cast<void (*)()>(g_dupsCode)();
  if (own) SetDupsEntry(false);
  lib.setReport(nullptr);
  reports = nullptr;
  return text;
}

int AutohintLibraryHintRun(const std::string& fontInfo, const std::string& bez, std::string& out, std::string& message,
                           bool own) {
  return HintWithCodeSwitched(g_directRuns, SetRunCode, fontInfo, bez, out, message, own);
}
