#pragma once
// Base64 names of the package description: never fails, every input decodes.
#include <string>

std::wstring Base64DecodeText(const std::wstring& text);
std::wstring Base64DecodeAnsi(const char* input, int count);
// The decoded length: count / 2 + count / 4 (stored in *raw when raw is not
// null) less the number of '=' at the end of the input. Zero or negative
// for some malformed inputs ("==" gives -1), and 0 for fewer than two bytes.
int Base64DecodedLength(const char* input, int count, int* raw);
// Decodes the whole groups of four into output, which has room for the
// decoded length, and returns that length; writes nothing beyond it.
int Base64DecodeBlock(const char* input, int count, char* output);
