// The layers of src/ hold: a source includes headers of its own folder and
// of the folders its layer uses (CMakeLists.txt, parvel_layer), never of a
// folder above it or beside it. Linking alone cannot see this, since every
// library shares one include root.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace parvel::testing {
namespace {

using Layers = std::map<std::string, std::set<std::string>>;

// "lists: bbs settings core host" a line.
Layers ParseLayers(std::istream& in) {
  Layers layers;
  for (std::string line; std::getline(in, line);) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::set<std::string>& uses = layers[line.substr(0, colon)];
    std::istringstream words(line.substr(colon + 1));
    for (std::string word; words >> word;) uses.insert(word);
  }
  return layers;
}

// The folders that `source` includes headers of, with the line of each.
std::vector<std::pair<std::string, int>> IncludedFolders(std::istream& source) {
  std::vector<std::pair<std::string, int>> folders;
  int number = 0;
  for (std::string line; std::getline(source, line);) {
    ++number;
    const std::string prefix = "#include \"";
    if (line.rfind(prefix, 0) != 0) continue;
    const std::string header = line.substr(prefix.size(), line.find('"', prefix.size()) - prefix.size());
    const std::size_t slash = header.find('/');
    folders.emplace_back(slash == std::string::npos ? std::string() : header.substr(0, slash),
                         number);
  }
  return folders;
}

// Every break of the layer order in the tree below `src`, one text each.
std::vector<std::string> LayerBreaks(const std::filesystem::path& src, const Layers& layers) {
  std::vector<std::string> breaks;
  for (const auto& folder : std::filesystem::directory_iterator(src)) {
    if (!folder.is_directory()) continue;
    const std::string name = folder.path().filename().string();
    const auto layer = layers.find(name);
    if (layer == layers.end()) {
      breaks.push_back("src/" + name + " is no layer of CMakeLists.txt");
      continue;
    }
    for (const auto& file : std::filesystem::directory_iterator(folder.path())) {
      std::ifstream source(file.path());
      for (const auto& [included, line] : IncludedFolders(source)) {
        if (included == name || layer->second.count(included) != 0) continue;
        breaks.push_back("src/" + name + "/" + file.path().filename().string() + ":" +
                         std::to_string(line) + " includes " +
                         (included.empty() ? "a header without a folder" : included + "/"));
      }
    }
  }
  return breaks;
}

TEST(IncludeOrder, NoSourceIncludesAFolderItsLayerDoesNotUse) {
  std::ifstream layers_file(PARVEL_LAYERS_FILE);
  ASSERT_TRUE(layers_file) << PARVEL_LAYERS_FILE;
  const Layers layers = ParseLayers(layers_file);
  ASSERT_EQ(layers.count("host"), 1u);
  EXPECT_TRUE(layers.at("host").empty()) << "the host stands on nothing";
  const std::vector<std::string> breaks =
      LayerBreaks(std::filesystem::path(PARVEL_SOURCE_DIR) / "src", layers);
  for (const std::string& text : breaks) ADD_FAILURE() << text;
}

// The check itself: a tree with a climbing include and a folder without a
// layer gives one break each; a sound tree none.
TEST(IncludeOrder, FindsAClimbingIncludeAndAFolderWithoutALayer) {
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("parvel-layout-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "host");
  std::filesystem::create_directories(root / "core");
  std::ofstream(root / "host/a.h") << "#include <string>\n#include \"host/b.h\"\n";
  std::ofstream(root / "core/c.cc") << "#include \"core/c.h\"\n#include \"host/a.h\"\n";
  std::istringstream text("host: \ncore: host\n");
  const Layers layers = ParseLayers(text);
  EXPECT_TRUE(LayerBreaks(root, layers).empty());

  std::ofstream(root / "host/a.cc") << "// a\n#include \"core/c.h\"\n";
  std::filesystem::create_directories(root / "extra");
  std::vector<std::string> breaks = LayerBreaks(root, layers);
  std::sort(breaks.begin(), breaks.end());
  EXPECT_EQ(breaks, (std::vector<std::string>{"src/extra is no layer of CMakeLists.txt",
                                              "src/host/a.cc:2 includes core/"}));
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace parvel::testing
