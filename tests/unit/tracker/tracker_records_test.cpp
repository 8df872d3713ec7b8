// The records' JSON forms, byte for byte: compact for the page, the store file's layout.
#include "tracker/tracker_records.h"

#include <gtest/gtest.h>

namespace corvexa::tracker {
namespace {

// Each field gets a value that tests an edge of the encoding: a negative mark, a total at the
// largest std::uint64_t, and a title with non-ASCII letters and characters JSON must escape.
TrackerState sample_state() {
    TrackerState s;
    s.date = "2024-05-14";
    s.accumulatedSeconds = 3725;
    s.sessionCount = 2;
    s.isRunning = true;
    s.isPaused = false;
    s.currentSessionStartedAt = -5;
    s.workSeconds = 1;
    s.gameSeconds = 2;
    s.webSeconds = 3;
    // This is the largest std::uint64_t value; the expected text prints all its digits, so the
    // writer must not wrap it or pass it through a floating type.
    s.chatSeconds = 18446744073709551615ull;
    s.currentApp = "code";
    // Only the quote, the backslash and the tab are escaped in the expected output; the non-ASCII
    // letters stay as raw UTF-8 bytes.
    s.currentTitle = "Заметки \"q\" \\ \t";
    return s;
}

// A fresh state writes a null mark, zero counts and empty texts, and the keys come in the same
// fixed order as in every other form.
TEST(TrackerRecords, FreshStateIsCompactWithAllTwelveKeysInOrder) {
    EXPECT_EQ(tracker_state_json(TrackerState::fresh("2024-05-14")),
              "{\"date\":\"2024-05-14\",\"accumulatedSeconds\":0,\"sessionCount\":0,"
              "\"isRunning\":false,\"isPaused\":false,\"currentSessionStartedAt\":null,"
              "\"workSeconds\":0,\"gameSeconds\":0,\"webSeconds\":0,\"chatSeconds\":0,"
              "\"currentApp\":\"\",\"currentTitle\":\"\"}");
}

TEST(TrackerRecords, TextsEscapeOnlyWhatJsonNeedsAndNumbersKeepTheirRange) {
    EXPECT_EQ(tracker_state_json(sample_state()),
              "{\"date\":\"2024-05-14\",\"accumulatedSeconds\":3725,\"sessionCount\":2,"
              "\"isRunning\":true,\"isPaused\":false,\"currentSessionStartedAt\":-5,"
              "\"workSeconds\":1,\"gameSeconds\":2,\"webSeconds\":3,"
              "\"chatSeconds\":18446744073709551615,\"currentApp\":\"code\","
              "\"currentTitle\":\"Заметки \\\"q\\\" \\\\ \\t\"}");
}

TEST(TrackerRecords, HistoryAndRolloverCompactForms) {
    // An empty history is written as a bare "[]" with no spaces.
    EXPECT_EQ(tracker_history_json({}), "[]");
    EXPECT_EQ(tracker_history_json({{"2024-05-13", 10, 1}, {"2024-05-12", 0, 0}}),
              "[{\"date\":\"2024-05-13\",\"seconds\":10,\"sessions\":1},"
              "{\"date\":\"2024-05-12\",\"seconds\":0,\"sessions\":0}]");
    // The formatted text is copied into the JSON as given; 45296 s is 12 h 34 min 56 s, which is
    // what "12ч 34м" shows.
    EXPECT_EQ(tracker_rollover_json({"2024-05-13", 45296, "2024-05-14", "12ч 34м"}),
              "{\"previousDate\":\"2024-05-13\",\"previousSeconds\":45296,"
              "\"newDate\":\"2024-05-14\",\"formattedYesterday\":\"12ч 34м\"}");
}

// The store file uses a two-space indent per level and ": " after keys; an empty history stays
// "[]" on its key's line.
TEST(TrackerRecords, StoreFileWithAnEmptyHistory) {
    TrackerStore store{TrackerState::fresh("2024-05-14"), {}};
    EXPECT_EQ(tracker_store_file_text(store),
              "{\n"
              "  \"state\": {\n"
              "    \"date\": \"2024-05-14\",\n"
              "    \"accumulatedSeconds\": 0,\n"
              "    \"sessionCount\": 0,\n"
              "    \"isRunning\": false,\n"
              "    \"isPaused\": false,\n"
              "    \"currentSessionStartedAt\": null,\n"
              "    \"workSeconds\": 0,\n"
              "    \"gameSeconds\": 0,\n"
              "    \"webSeconds\": 0,\n"
              "    \"chatSeconds\": 0,\n"
              "    \"currentApp\": \"\",\n"
              "    \"currentTitle\": \"\"\n"
              "  },\n"
              "  \"history\": []\n"
              "}");
}

TEST(TrackerRecords, StoreFileWithEntries) {
    TrackerState s = TrackerState::fresh("2024-05-14");
    s.currentSessionStartedAt = 1715680800;
    TrackerStore store{s, {{"2024-05-13", 7, 1}, {"2024-05-12", 8, 2}}};
    const std::string text = tracker_store_file_text(store);
    // Once a mark is set, it is written as a plain number where a fresh state writes null.
    EXPECT_NE(text.find("    \"currentSessionStartedAt\": 1715680800,\n"), std::string::npos);
    EXPECT_NE(text.find("  },\n"
                        "  \"history\": [\n"
                        "    {\n"
                        "      \"date\": \"2024-05-13\",\n"
                        "      \"seconds\": 7,\n"
                        "      \"sessions\": 1\n"
                        "    },\n"
                        "    {\n"
                        "      \"date\": \"2024-05-12\",\n"
                        "      \"seconds\": 8,\n"
                        "      \"sessions\": 2\n"
                        "    }\n"
                        "  ]\n"
                        "}"),
              std::string::npos);
    // The file text ends at the closing brace, with no newline after it.
    EXPECT_NE(text.back(), '\n');
}

// Minutes are truncated and hours never wrap at a day: 59 s gives 0 min, 3725 s = 1 h 2 min 5 s,
// and the largest value / 3600 leaves 15 s, so 0 min.
TEST(TrackerRecords, HoursAndMinutes) {
    struct Case {
        std::uint64_t seconds;
        const char* text;
    } cases[] = {{0, "0ч 0м"},      {59, "0ч 0м"},
                 {3725, "1ч 2м"},   {45296, "12ч 34м"},
                 {90000, "25ч 0м"}, {18446744073709551615ull, "5124095576030431ч 0м"}};
    // Streaming the seconds tells which case failed.
    for (const auto& c : cases) EXPECT_EQ(format_hours_minutes(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace corvexa::tracker
