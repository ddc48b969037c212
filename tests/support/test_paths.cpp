#include <gtest/gtest.h>

#include "support/qvPaths.h"
#include "support/qvString.h"

namespace {

TEST(PathParts, SplitAtTheLastBackslashOrColon)
{
    struct Case { const wchar_t* path; const wchar_t* folder; const wchar_t* name; const wchar_t* ext; };
    const Case cases[] = {
        {L"C:\\pkg\\game.apk", L"C:\\pkg\\", L"game.apk", L".apk"},
        {L"C:\\pkg\\", L"C:\\pkg\\", L"", L""},
        {L"C:game", L"C:", L"game", L""},
        {L"game.tar.gz", L"", L"game.tar.gz", L".gz"},
        {L"C:\\a.b\\c", L"C:\\a.b\\", L"c", L""},
        {L"a/b.c", L"", L"a/b.c", L".c"},   // '/' is no separator here
        {L"", L"", L"", L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtractFilePath(c.path), c.folder) << WideToUtf8(c.path);
        EXPECT_EQ(ExtractFileName(c.path), c.name) << WideToUtf8(c.path);
        EXPECT_EQ(ExtractFileExt(c.path), c.ext) << WideToUtf8(c.path);
    }
}

TEST(IsContainedRelativePath, RefusesEveryWayOut)
{
    struct Case { std::wstring path; bool contained; };
    const Case cases[] = {
        {L"game.apk", true},
        {L"com.game.name", true},
        {L"sub\\game.apk", true},
        {L"sub/dir/file.obb", true},
        {L"a..b", true},
        {L".hidden", true},
        {L"", false},
        {L"\\game.apk", false},
        {L"/game.apk", false},
        {L"\\\\server\\share\\x", false},
        {L"C:\\game.apk", false},
        {L"C:game.apk", false},
        {L"game.apk:stream", false},
        {L"..", false},
        {L".", false},
        {L"..\\game.apk", false},
        {L"sub\\..\\..\\game.apk", false},
        {L"sub/../game.apk", false},
        {L"sub\\.", false},
        {L"sub\\.. ", false},
        {L". .\\x", false},
        {L"...", false},
        {std::wstring(L"a\0b", 3), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsContainedRelativePath(c.path), c.contained) << WideToUtf8(c.path);
    }
}

}  // namespace
