// Whole files read and written in one call, for tests that check what a
// program wrote or hand it a file to read. A file that cannot be read reads
// as empty; WriteAll makes the missing folders of the path first.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

std::string ReadAll(const std::filesystem::path& path);
std::vector<uint8_t> ReadBytes(const std::filesystem::path& path);

void WriteAll(const std::filesystem::path& path, std::string_view bytes);
void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
