#include "CustomFixture.h"
#include "custom/values/CustomValue.h"

namespace qv {
namespace {

using ValueTest = test::CustomFixture;

TEST_F(ValueTest, Emptiness)
{
    EXPECT_TRUE(CustomValue::none().isEmpty());
    EXPECT_TRUE(CustomValue::fromText(QStringLiteral(" \t ")).isEmpty());
    EXPECT_FALSE(CustomValue::fromText(QStringLiteral("\n")).isEmpty());
    EXPECT_FALSE(CustomValue::fromNumber(0).isEmpty());
    EXPECT_TRUE(CustomValue::fromNumber(qInf()).isNone());
    EXPECT_TRUE(CustomValue::fromNumber(qQNaN()).isNone());
}

TEST_F(ValueTest, NumberReading)
{
    struct Case {
        const char* text;
        std::optional<double> number;
    };
    const Case cases[] = {
        {" 3,5 ", 3.5}, {"-2", -2}, {"+4", 4}, {"1.5e3", 1500}, {"12,5", 12.5},
        {"", std::nullopt}, {"1 000", std::nullopt}, {"12 kg", std::nullopt},
        {"1,234.5", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt},
        {"1e999", std::nullopt}, {"0x10", std::nullopt}, {"-0", -0.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CustomValue::fromText(QString::fromUtf8(c.text)).numberReading(), c.number) << c.text;
    EXPECT_EQ(CustomValue::fromDate(now).numberReading(), std::nullopt);
    EXPECT_EQ(CustomValue::none().numberReading(), std::nullopt);
}

TEST_F(ValueTest, DateReading)
{
    const QDateTime nov14 = utc(2023, 11, 14, 22, 13, 20);
    struct Case {
        CustomValue value;
        std::optional<QDateTime> date;
    };
    const Case cases[] = {
        {CustomValue::fromNumber(1'700'000'000), nov14},
        {CustomValue::fromNumber(1'700'000'000'000), nov14},
        {CustomValue::fromNumber(100'000'000), std::nullopt},
        {CustomValue::fromNumber(-1'700'000'000), std::nullopt},
        {CustomValue::fromNumber(1e300), std::nullopt},
        {CustomValue::fromText(QStringLiteral(" 1700000000 ")), nov14},
        {CustomValue::fromText(QStringLiteral("20260301")), std::nullopt},
        {CustomValue::fromText(QStringLiteral("2026-03-01")), utc(2026, 3, 1)},
        {CustomValue::fromText(QStringLiteral("2026-03-01 09:30")), utc(2026, 3, 1, 9, 30)},
        {CustomValue::fromText(QStringLiteral("2026-03-01T09:30")), utc(2026, 3, 1, 9, 30)},
        {CustomValue::fromText(QStringLiteral("2026-03-01 09:30:15")), utc(2026, 3, 1, 9, 30, 15)},
        {CustomValue::fromText(QStringLiteral("2026-03-01T09:30:00Z")), utc(2026, 3, 1, 9, 30)},
        {CustomValue::fromText(QStringLiteral("2026-03-01T09:30:00+01:00")), utc(2026, 3, 1, 8, 30)},
        {CustomValue::fromText(QStringLiteral("2026-03-01T09:30:00.250Z")),
         utc(2026, 3, 1, 9, 30).addMSecs(250)},
        {CustomValue::fromText(QStringLiteral("Sun, 01 Mar 2026 09:30:00 +0000")), utc(2026, 3, 1, 9, 30)},
        {CustomValue::fromText(QStringLiteral("tomorrow")), std::nullopt},
        {CustomValue::fromText(QStringLiteral("2026-3-1")), std::nullopt},
        {CustomValue::none(), std::nullopt},
    };
    for (const auto& c : cases) {
        const auto got = c.value.dateReading();
        ASSERT_EQ(got.has_value(), c.date.has_value()) << c.value.text().toStdString() << c.value.number();
        if (got) {
            EXPECT_EQ(got->toMSecsSinceEpoch(), c.date->toMSecsSinceEpoch()) << c.value.text().toStdString();
        }
    }
}

TEST_F(ValueTest, LocalPatternsReadInTheCurrentZone)
{
    test::ScopedZone tokyo("Asia/Tokyo");
    const auto d = CustomValue::fromText(QStringLiteral("2026-03-01")).dateReading();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->toMSecsSinceEpoch(), utc(2026, 2, 28, 15).toMSecsSinceEpoch());
}

} // namespace
} // namespace qv
