#pragma once
#include <cstdint>
#include <string>
#include <vector>

std::wstring CopyChecked(const std::wstring& text, uint16_t index, uint16_t count);
bool IsInteger(const std::wstring& text);
// The integer IsInteger accepts; 0 when it is none.
int32_t ToInteger(const std::wstring& text);

// Lines end at CR LF, a lone LF or a lone CR; a last line without an end
// counts; an end at the very end adds no empty line; "" has no lines.
std::vector<std::wstring> SplitLines(const std::wstring& text);

// UTF-8 bytes to UTF-16; every invalid sequence becomes U+FFFD.
std::wstring Utf8ToWide(const std::string& bytes);
std::string WideToUtf8(const std::wstring& text);
