#pragma once
// Base64 names of the package description: never fails, every input decodes.
#include <string>

std::wstring Base64DecodeText(const std::wstring& text);
std::wstring Base64DecodeAnsi(const char* input, int count);
int Base64DecodedLength(const char* input, int count, int* raw);   // returns L, stores R
int Base64DecodeBlock(const char* input, int count, char* output);  // returns L
