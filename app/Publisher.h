#pragma once
// The publisher's web host: the main window's caption and its link use it.
constexpr wchar_t kPublisherHost[] = L"www.lumeqa.com";
