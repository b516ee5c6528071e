// The help topics' short texts, by number.
#include "host/ui/help_topics.hpp"

#include <array>
#include <utility>

namespace tlumacz::ui {
namespace {

// Finds a button's hint by scanning a small table of topic numbers and Polish texts. A topic
// outside the table, or one with a fraction such as 1442.5, equals no row and gives an empty view.
constexpr std::array<std::pair<int, std::string_view>, 7> kTopics{{
    {1442, "Dodaj tłumaczenie"},
    {1443, "Zmień tłumaczenie wybranej frazy"},
    {1444, "Usuń tłumaczenie wybranej frazy"},
    {1447, "Wybierz język tłumaczenia"},
    {1449, "Zamknij bez zapisywania"},
    {1450, "Wybierz słownik"},
    {1454, "Zapisz tłumaczenie"},
}};

}  // namespace

std::string_view help_topic_text(double topic) {
  for (const auto& [number, text] : kTopics) {
    if (number == topic) return text;
  }
  return {};
}

}  // namespace tlumacz::ui
