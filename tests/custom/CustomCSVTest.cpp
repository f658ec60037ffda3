/*
 * Splits a table of CSV texts with CustomCSV::rows and compares whole rows, so separators, quotes,
 * blank lines and trimming are tested together.
 */
#include "custom/values/CustomCSV.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using Rows = QList<QStringList>;

TEST(CSVTest, Splitting)
{
    struct Case {
        const char* text;
        Rows rows;
    };
    // The first line picks the separator: two semicolons beat one comma, so "c,d" stays one field;
    // one of each gives the comma, and so does an empty first line.
    const Case cases[] = {
        {"a;b;c,d\n1;2;3", {{"a", "b", "c,d"}, {"1", "2", "3"}}},
        {"a;b,c\n1;2", {{"a;b", "c"}, {"1;2"}}},
        {"\na;b;c", {{"a;b;c"}}},
        {"\"say \"\"hi\"\", you\",x", {{"say \"hi\", you", "x"}}},
        {"\"two\nlines\",x\ny,z", {{"two\nlines", "x"}, {"y", "z"}}},
        {"a,b\n   \n\n,\n", {{"a", "b"}, {"", ""}}},
        {"a,b,", {{"a", "b", ""}}},
        {"a,b\n", {{"a", "b"}}},
        {"a,b\n  ", {{"a", "b"}, {""}}},
        {"\xef\xbb\xbfname,x", {{"name", "x"}}},
        {"a\"b\"c,d", {{"abc", "d"}}},
        {"a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
        {" a , b ", {{"a", "b"}}},
        {"\"open,never closed\nx", {{"open,never closed\nx"}}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CustomCSV::rows(QString::fromUtf8(c.text)), c.rows) << c.text;
}

} // namespace
} // namespace qv
