#pragma once
// Base64 names of the package description: never fails, every input decodes.
#include <string>

// Through the system ANSI code page both ways.
std::wstring Base64DecodeText(const std::wstring& text);
// The decoded bytes themselves, for a caller that chooses their code page
// (the text goes to bytes through the ANSI code page as above).
std::string Base64DecodeBytes(const std::wstring& text);
std::wstring Base64DecodeAnsi(const char* input, int count);
// The decoded length: count / 2 + count / 4 (stored in *raw when raw is not
// null) less the number of '=' at the end of the input. Zero or negative
// for some malformed inputs ("==" gives -1), and 0 for fewer than two bytes.
int Base64DecodedLength(const char* input, int count, int* raw);
// Decodes the whole groups of four into output, which has room for the
// decoded length, and returns that length; writes nothing beyond it.
int Base64DecodeBlock(const char* input, int count, char* output);
