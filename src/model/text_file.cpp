/*
 * Reads a text file line by line through one reusable stream, writes a whole file by way of a
 * temporary neighbour, and splits a line into words.
 */
#include "model/text_file.h"

#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "base/text_utils.h"

bool TEXTFILE::Open(const char* path) {
    file_.close();
    file_.clear();
    file_.open(path, std::ios::binary);
    return file_.is_open();
}

bool TEXTFILE::ReadLine(char* buffer, int max) {
    buffer[0] = 0;
    // Peeking finds the end before a line is taken, so a file ending in a newline yields no extra
    // empty line.
    if (!file_.is_open() || !file_.good() || file_.peek() == std::char_traits<char>::eof()) return false;
    ReadTextLine(file_, buffer, max);
    return true;
}

bool WriteFileReplacing(const char* path, const std::string& text) {
    if (!path || !*path) return false;
    // The temporary file lies beside the target because rename replaces a file in one step only
    // within one file system.
    std::string tmp = std::string(path) + ".XXXXXX";
    const int fd = mkstemp(tmp.data());
    if (fd < 0) return false;
    // mkstemp makes a file that only its owner can read, and rename carries the mode over, so it
    // is widened first.
    bool ok = fchmod(fd, 0644) == 0;
    const char* p = text.data();
    size_t left = text.size();
    while (ok && left > 0) {
        const ssize_t n = write(fd, p, left);
        if (n <= 0) ok = false;
        else {
            p += n;
            left -= static_cast<size_t>(n);
        }
    }
    if (ok && fsync(fd) != 0) ok = false;
    if (close(fd) != 0) ok = false;
    if (ok && std::rename(tmp.c_str(), path) != 0) ok = false;
    if (!ok) unlink(tmp.c_str());
    return ok;
}

std::vector<std::string> SplitWords(const char* line, const char* extra) {
    std::vector<std::string> words;
    const char* p = line;
    auto isSep = [extra](char c) { return c == ' ' || c == '\t' || (c && extra && std::strchr(extra, c)); };
    while (*p) {
        while (*p && isSep(*p)) ++p;
        if (!*p) break;
        const char* s = p;
        while (*p && !isSep(*p)) ++p;
        words.emplace_back(s, static_cast<size_t>(p - s));
    }
    return words;
}
