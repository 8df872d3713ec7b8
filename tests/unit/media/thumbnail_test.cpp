// The cover as a data address: its size limit, partial reads, the picture type and Base64.
#include "media/thumbnail.h"

#include <gtest/gtest.h>

#include "fakes/fake_media_sessions.h"

using namespace corvexa;
using fakes::FakePictureSource;
using namespace std::string_literals;

namespace {

std::vector<std::uint8_t> bytes_of(std::string_view s) {
    return {s.begin(), s.end()};
}

}  // namespace

TEST(Thumbnail, SizeLimitAndPartialReads) {
    // A reported size over the 4 MiB limit gives no address after a single open.
    const std::uint64_t limit = 4u * 1024u * 1024u;
    FakePictureSource big;
    big.bytes.assign(16, 'x');
    big.reported_size = limit + 1;
    EXPECT_EQ(media::read_thumbnail_data_url(big), std::nullopt);
    EXPECT_EQ(big.opens, 1);

    FakePictureSource exact;
    exact.bytes.assign(limit, 'x');
    auto url = media::read_thumbnail_data_url(exact);
    ASSERT_TRUE(url);
    // 4194304 bytes are 1398101 groups of three plus one byte, so the Base64 is limit / 3 * 4
    // characters plus one padded group of 4, after the jpeg prefix the test expects for plain 'x'
    // bytes.
    EXPECT_EQ(url->size(), std::string("data:image/jpeg;base64,").size() + limit / 3 * 4 + 4);

    // A small reported size that delivers more is cut at 4 MiB.
    FakePictureSource liar;
    liar.bytes.assign(limit + 100'000, 'x');
    liar.reported_size = 10;
    auto cut = media::read_thumbnail_data_url(liar);
    ASSERT_TRUE(cut);
    // Reading stops at the limit whatever size was reported, so the cut address matches the exact
    // one.
    EXPECT_EQ(cut->size(), url->size());

    // A failure after two chunks keeps those chunks; a failure at once gives nothing.
    FakePictureSource flaky;
    flaky.bytes.assign(200'000, 'x');
    flaky.fail_after_reads = 2;
    auto partial = media::read_thumbnail_data_url(flaky);
    ASSERT_TRUE(partial);
    // Reads come in 65536-byte chunks; the two kept make 131072 bytes, and (n + 2) / 3 * 4 is the
    // padded Base64 length for n bytes.
    EXPECT_EQ(partial->size(),
              std::string("data:image/jpeg;base64,").size() + (2 * 65536 + 2) / 3 * 4);
    flaky.fail_after_reads = 0;
    EXPECT_EQ(media::read_thumbnail_data_url(flaky), std::nullopt);

    FakePictureSource empty;
    EXPECT_EQ(media::read_thumbnail_data_url(empty), std::nullopt);
}

TEST(Thumbnail, TypeSniffingOrder) {
    using Type = std::optional<std::string>;
    // Signatures in the bytes win over the content type, a RIFF header needing "WEBP" at offset 8
    // and "BM" needing both bytes. Otherwise the content type is used if, after trimming white
    // space, it begins with lower-case "image/"; anything else gives image/jpeg.
    struct Case {
        std::string bytes;
        Type content_type;
        std::string expected;
    } cases[] = {
        {"\x89PNG\r\n", Type("image/jpeg"), "image/png"},
        {"RIFF\x10\0\0\0WEBPVP8 "s, Type(), "image/webp"},
        {"RIFF\x10\0\0\0WEBX"s, Type("image/x-a"), "image/x-a"},
        {"GIF87a", Type(), "image/gif"},
        {"BMxx", Type("image/png"), "image/bmp"},
        {"\xFF\xD8\xFF\xE0", Type("image/png"), "image/jpeg"},
        {"abcd", Type("  image/x-icon \t"), "image/x-icon"},
        {"abcd", Type("application/octet-stream"), "image/jpeg"},
        {"abcd", Type("Image/PNG"), "image/jpeg"},
        {"abcd", Type(), "image/jpeg"},
        {"B", Type("image/svg+xml"), "image/svg+xml"},
        {"B", Type(), "image/jpeg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(media::sniff_picture_type(bytes_of(c.bytes), c.content_type), c.expected)
            << c.bytes;
}

TEST(Thumbnail, Base64) {
    // Standard alphabet with '+' and '/', padded with '=' to a multiple of four characters.
    EXPECT_EQ(media::base64_encode(bytes_of("")), "");
    EXPECT_EQ(media::base64_encode(bytes_of("f")), "Zg==");
    EXPECT_EQ(media::base64_encode(bytes_of("fo")), "Zm8=");
    EXPECT_EQ(media::base64_encode(bytes_of("foo")), "Zm9v");
    EXPECT_EQ(media::base64_encode({0xfb, 0xff, 0xbf}), "+/+/");
}
