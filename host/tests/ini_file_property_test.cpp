// IniFile round trips over random content: whatever is saved loads back as
// the same object, and whatever is loaded saves and loads back unchanged.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "host/ini_file.hpp"

namespace tlumacz::host {
namespace {

// Fixed, so that a failure names the seed that reproduces it.
const unsigned kSeeds[] = {1, 2, 3, 7, 42, 99, 1234, 4321, 65535, 271828, 314159, 20240601};

class RandomContent {
 public:
  explicit RandomContent(unsigned seed) : random_(seed) {}

  int number(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  // Every byte but NUL, half of them from those that plain INI cannot hold
  // everywhere.
  std::string text(int max_length) {
    static const std::string_view kAwkward = "=[];#\"\\ \t\n\r";
    std::string out;
    for (int i = number(0, max_length); i > 0; --i) {
      if (number(0, 1) == 0) {
        out += kAwkward[static_cast<std::size_t>(number(0, int(kAwkward.size()) - 1))];
      } else {
        out += static_cast<char>(number(1, 255));
      }
    }
    return out;
  }

  // Sections, keys and values set through update(), some keys deleted again.
  IniFile object(bool trim) {
    IniFile ini;
    ini.trim = trim;
    for (int s = number(0, 6); s > 0; --s) {
      std::string section = text(20);
      for (int k = number(0, 15); k > 0; --k) {
        std::string key = text(12);
        ini.update(section, key, text(20));
        if (number(0, 9) == 0) ini.delete_key(section, key);
      }
      if (number(0, 4) == 0) {  // sometimes an empty section
        ini.update(section, "\x01", "");
        ini.delete_key(section, "\x01");
      }
    }
    return ini;
  }

  // Line-shaped bytes of every value, NUL included.
  std::string file_bytes() {
    static const std::string_view kPieces[] = {"[", "]", "=", "\"", "\\", "\r\n", "\n", "\r",
                                               " ", "\t", ";", "#", "\\\"", "\\n", "\\r"};
    std::string out;
    for (int i = number(0, 200); i > 0; --i) {
      if (number(0, 2) == 0) {
        out += static_cast<char>(number(0, 255));
      } else {
        out += kPieces[static_cast<std::size_t>(number(0, int(std::size(kPieces)) - 1))];
      }
    }
    return out;
  }

 private:
  std::mt19937 random_;
};

IniFile load(const std::string& bytes, bool trim) {
  IniFile ini;
  ini.trim = trim;
  ini.load_from_string(bytes);
  return ini;
}

TEST(IniFileRoundTrip, SavedObjectLoadsBackTheSame) {
  for (unsigned seed : kSeeds) {
    RandomContent random(seed);
    for (int round = 0; round < 50; ++round) {
      IniFile original = random.object(false);
      const std::string saved = original.save_to_string();
      IniFile back = load(saved, false);
      ASSERT_TRUE(back == original) << "seed " << seed << ", round " << round;
      ASSERT_EQ(back.save_to_string(), saved) << "seed " << seed << ", round " << round;
    }
  }
}

TEST(IniFileRoundTrip, TrimmedObjectLoadsBackTheSameWithTrim) {
  for (unsigned seed : kSeeds) {
    RandomContent random(seed);
    for (int round = 0; round < 50; ++round) {
      IniFile original = random.object(true);
      IniFile back = load(original.save_to_string(), true);
      ASSERT_TRUE(back == original) << "seed " << seed << ", round " << round;
    }
  }
}

TEST(IniFileRoundTrip, LoadedBytesSaveAndLoadBackTheSame) {
  for (unsigned seed : kSeeds) {
    RandomContent random(seed);
    for (int round = 0; round < 200; ++round) {
      const std::string bytes = random.file_bytes();
      for (bool trim : {false, true}) {
        IniFile first = load(bytes, trim);
        IniFile second = load(first.save_to_string(), trim);
        ASSERT_TRUE(second == first) << "seed " << seed << ", round " << round << ", trim " << trim;
      }
    }
  }
}

// The object as a list of sections, each a list of key and value: what
// sections(), browse() and get() tell together.
using Model = std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>;

Model model_of(const IniFile& ini) {
  Model model;
  for (const std::string& section : ini.sections()) {
    auto& keys = model.emplace_back(section, std::vector<std::pair<std::string, std::string>>()).second;
    for (const std::string& key : ini.browse(section)) {
      keys.emplace_back(key, std::string(ini.get(section, key)));
    }
  }
  return model;
}

// Updates and deletions on a loaded file, many more keys than it held, with
// values taken from the object itself: the object agrees with a plain model
// after each step, and saving and loading gives the same object.
TEST(IniFileRoundTrip, ChangesAfterLoadAgreeWithAModel) {
  for (unsigned seed : kSeeds) {
    RandomContent random(seed);
    IniFile ini;
    ini.trim = false;
    ini.load_from_string("[A]\r\nk1=v1\r\nk2=\"quoted \\\"value\\\"\"\r\n[B]\r\nk1=other\r\n");
    Model model = model_of(ini);
    // Deleting from a section that is missing adds no section.
    auto find = [&](const std::string& section, const std::string& key, bool add = true) {
      for (auto& [name, keys] : model) {
        if (name != section) continue;
        for (auto it = keys.begin(); it != keys.end(); ++it) {
          if (it->first == key) return std::make_pair(&keys, it);
        }
        return std::make_pair(&keys, keys.end());
      }
      static std::vector<std::pair<std::string, std::string>> none;
      if (!add) return std::make_pair(&none, none.end());
      auto& keys = model.emplace_back(section, std::vector<std::pair<std::string, std::string>>()).second;
      return std::make_pair(&keys, keys.end());
    };
    for (int step = 0; step < 3000; ++step) {
      const std::string section = "S" + std::to_string(random.number(0, 4));
      const std::string key = "k" + std::to_string(random.number(0, 400));
      const int action = random.number(0, 9);
      if (action < 2) {
        ini.delete_key(section, key);
        if (auto [keys, it] = find(section, key, false); it != keys->end()) keys->erase(it);
      } else {
        // Sometimes a value that the object holds: a part of the old one, or another key's.
        std::string value = random.text(30);
        std::string_view given = value;
        if (action == 2) given = ini.get(section, key).substr(ini.get(section, key).size() / 2);
        if (action == 3) given = ini.get("S0", "k" + std::to_string(random.number(0, 400)));
        const std::string expected(given);
        ini.update(section, key, given);
        if (auto [keys, it] = find(section, key); it != keys->end()) {
          it->second = expected;
        } else {
          keys->emplace_back(key, expected);
        }
      }
      auto [keys, it] = find(section, key, false);
      const std::string modelled = it == keys->end() ? std::string() : it->second;
      ASSERT_EQ(std::string(ini.get(section, key)), modelled) << "seed " << seed << ", step " << step;
    }
    ASSERT_TRUE(model_of(ini) == model) << "seed " << seed;
    IniFile back = load(ini.save_to_string(), false);
    ASSERT_TRUE(back == ini) << "seed " << seed;
  }
}

}  // namespace
}  // namespace tlumacz::host
