// The libraries of src/ stand on each other one way only:
//   app, tools -> shell -> register -> {requests, loader, annexes/*} -> annexes/framework
//   -> grid -> {reports, request} -> {controls, session} -> data -> base
// (requests/formato32 and requests/formato41 stand on requests/form). These tests read
// every #include "..." of src/ and refuse one that points up the chain, between two
// libraries of one level, or between two annex folders; and they hold each library's
// link line to what its files include.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each library of the chain with the libraries right below it. An annex folder
// (annexes/<any folder but the framework>) is the entry "annexes/*".
const std::map<std::string, std::vector<std::string>>& chain() {
  static const std::map<std::string, std::vector<std::string>> below{
      {"app", {"shell"}},
      {"tools", {"shell"}},
      {"shell", {"register"}},
      {"register", {"requests/formato32", "requests/formato41", "loader", "annexes/*"}},
      {"requests/formato32", {"requests/form"}},
      {"requests/formato41", {"requests/form"}},
      {"requests/form", {"annexes/framework"}},
      {"loader", {"annexes/framework"}},
      {"annexes/*", {"annexes/framework"}},
      {"annexes/framework", {"grid"}},
      {"grid", {"reports", "request"}},
      {"reports", {"controls", "session"}},
      {"request", {"controls", "session"}},
      {"controls", {"data"}},
      {"session", {"data"}},
      {"data", {"base"}},
      {"base", {}},
  };
  return below;
}

// The library a path of src/ belongs to: its first folder, or its first two under
// annexes/ and requests/ ("annexes/iva/wAnexoHTIVAA.h" -> "annexes/iva"); empty for a
// file directly in src/.
std::string libraryOf(const std::string& path) {
  const auto first = path.find('/');
  if (first == std::string::npos) return {};
  const std::string top = path.substr(0, first);
  if (top == "annexes" || top == "requests") {
    const auto second = path.find('/', first + 1);
    return second == std::string::npos ? std::string{} : path.substr(0, second);
  }
  return top;
}

bool isAnnexFolder(const std::string& library) {
  return library.rfind("annexes/", 0) == 0 && library != "annexes/framework";
}

std::string chainEntry(const std::string& library) {
  return isAnnexFolder(library) ? std::string{"annexes/*"} : library;
}

bool placed(const std::string& library) {
  return !library.empty() && chain().count(chainEntry(library)) > 0;
}

// Whether `lower` is below `upper` in the chain (any number of steps).
bool standsOn(const std::string& upper, const std::string& lower) {
  std::vector<std::string> todo{chainEntry(upper)};
  std::set<std::string> seen;
  while (!todo.empty()) {
    const std::string entry = todo.back();
    todo.pop_back();
    for (const auto& next : chain().at(entry)) {
      if (next == chainEntry(lower)) return true;
      if (seen.insert(next).second) todo.push_back(next);
    }
  }
  return false;
}

// Why a file of src/ may not include a header; nothing when it may.
std::optional<std::string> refusal(const std::string& file, const std::string& include) {
  const std::string from = libraryOf(file);
  if (!placed(from)) return "src/" + from + " is not placed in the chain of libraries";
  if (include.find('/') == std::string::npos) return std::nullopt;  // beside the file
  const std::string to = libraryOf(include);
  if (!placed(to)) return "it names no library of the chain";
  if (to == from) return std::nullopt;
  if (isAnnexFolder(from) && isAnnexFolder(to)) return "one annex folder includes another";
  if (standsOn(from, to)) return std::nullopt;
  if (standsOn(to, from)) return "up the chain: " + to + " stands on " + from;
  return "sideways: " + from + " and " + to + " stand on neither";
}

struct Include {
  std::string file;  // relative to src/
  int line = 0;
  std::string header;
};

std::vector<std::string> sourceFiles(const fs::path& src) {
  static const std::set<std::string> kinds{".h", ".hpp", ".cpp", ".cc", ".cxx", ".inl"};
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    if (entry.is_regular_file() && kinds.count(entry.path().extension().string()))
      files.push_back(entry.path().lexically_relative(src).generic_string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<Include> includesOf(const fs::path& src, const std::string& file) {
  static const std::regex quoted(R"(^\s*#\s*include\s*"([^"]+)\")");
  std::vector<Include> found;
  std::ifstream in(src / file);
  std::string text;
  std::smatch m;
  for (int line = 1; std::getline(in, text); ++line) {
    if (std::regex_search(text, m, quoted)) found.push_back({file, line, m[1].str()});
  }
  return found;
}

const fs::path kSrc = fs::path(Q7305_SOURCE_DIR) / "src";

struct RuleCase {
  const char* file;
  const char* include;
  bool allowed;
};

TEST(Layering, RuleAdmitsOnlyIncludesDownTheChain) {
  const RuleCase cases[] = {
      // down the chain, one step or many, and within a library
      {"app/main.cpp", "shell/Program.h", true},
      {"app/main.cpp", "base/Clock.h", true},
      {"tools/q7305db.cpp", "grid/DataGrid.h", true},
      {"register/wListaAnexos.cpp", "annexes/ide/wAnexoIDE.h", true},
      {"register/wListaAnexos.cpp", "requests/formato41/wFormato41.h", true},
      {"requests/formato32/wFormato32.cpp", "requests/form/wSolicitudForm.h", true},
      {"loader/CargaArchivo.cpp", "annexes/framework/AnnexWindow.h", true},
      {"annexes/iva/wAnexoHTIVAA.cpp", "annexes/framework/AnnexWindow.h", true},
      {"annexes/iva/wAnexoHTIVAA.cpp", "annexes/iva/wAnexoHTIVAB.h", true},
      {"annexes/iva/wAnexoHTIVAA.cpp", "wAnexoHTIVAA.h", true},
      {"request/RequestFile.cpp", "controls/Panel.h", true},
      {"reports/ReportEngine.cpp", "session/Session.h", true},
      {"data/Connection.cpp", "base/Currency.h", true},
      // up the chain
      {"base/Currency.cpp", "data/Connection.h", false},
      {"grid/GridPrinter.cpp", "shell/Program.h", false},
      {"annexes/framework/AnnexWindow.cpp", "annexes/iva/wAnexoHTIVAA.h", false},
      {"requests/form/wSolicitudForm.cpp", "requests/formato32/wFormato32.h", false},
      {"shell/Program.cpp", "tools/q7305db.h", false},
      {"shell/Program.cpp", "app/main.h", false},
      // between libraries of one level
      {"annexes/iva/wAnexoHTIVAA.cpp", "annexes/isr8/wAnexoHTISR8.h", false},
      {"requests/formato32/wFormato32.cpp", "requests/formato41/wFormato41.h", false},
      {"loader/CargaArchivo.cpp", "requests/form/wSolicitudForm.h", false},
      {"annexes/ide/wAnexoIDE.cpp", "loader/CargaArchivo.h", false},
      {"controls/Panel.cpp", "session/Session.h", false},
      {"session/Session.cpp", "controls/Panel.h", false},
      {"reports/ReportEngine.cpp", "request/RequestFile.h", false},
      // a folder the chain does not place, on either side
      {"widgets/Thing.cpp", "base/Clock.h", false},
      {"grid/DataGrid.cpp", "widgets/Thing.h", false},
      {"Stray.cpp", "base/Clock.h", false},
  };
  for (const auto& c : cases) {
    const auto why = refusal(c.file, c.include);
    EXPECT_EQ(!why.has_value(), c.allowed)
        << c.file << " includes \"" << c.include << "\"" << (why ? ": " + *why : std::string{});
  }
}

TEST(Layering, NoIncludeOfSrcGoesUpOrSideways) {
  ASSERT_TRUE(fs::is_directory(kSrc)) << kSrc;
  std::ostringstream offenders;
  int includes = 0;
  for (const auto& file : sourceFiles(kSrc)) {
    for (const auto& inc : includesOf(kSrc, file)) {
      ++includes;
      if (const auto why = refusal(inc.file, inc.header))
        offenders << "\n  src/" << inc.file << ":" << inc.line << ": #include \"" << inc.header
                  << "\" (" << *why << ")";
    }
  }
  EXPECT_GT(includes, 500) << "src/ was not read: " << kSrc;
  EXPECT_TRUE(offenders.str().empty()) << "includes against the chain of libraries:"
                                       << offenders.str();
}

// ---- link lines --------------------------------------------------------------------------

// "folder=lib;lib;..." per target of src/, as the build wrote them (tests/CMakeLists.txt).
std::map<std::string, std::set<std::string>> linkLines() {
  std::map<std::string, std::set<std::string>> links;
  std::ifstream in(Q7305_LAYERING_LINKS);
  std::string text;
  while (std::getline(in, text)) {
    const auto eq = text.find('=');
    if (eq == std::string::npos) continue;
    auto& libs = links[text.substr(0, eq)];
    std::istringstream list(text.substr(eq + 1));
    for (std::string lib; std::getline(list, lib, ';');) {
      if (lib.rfind("q7305_", 0) == 0) libs.insert(lib);
    }
  }
  return links;
}

std::string targetOf(std::string library) {
  std::replace(library.begin(), library.end(), '/', '_');
  return "q7305_" + library;
}

// The libraries each library's files include, directly and through the headers they
// include (a library needs on its link line what its headers bring in).
std::map<std::string, std::set<std::string>> librariesUsed(const fs::path& src) {
  std::map<std::string, std::vector<std::string>> headersOf;
  for (const auto& file : sourceFiles(src)) {
    auto& headers = headersOf[file];
    for (const auto& inc : includesOf(src, file)) {
      headers.push_back(inc.header.find('/') == std::string::npos
                            ? (fs::path(file).parent_path() / inc.header).generic_string()
                            : inc.header);
    }
  }
  std::map<std::string, std::set<std::string>> used;
  for (const auto& [file, direct] : headersOf) {
    auto& libs = used[libraryOf(file)];
    std::vector<std::string> todo = direct;
    std::set<std::string> seen;
    while (!todo.empty()) {
      const std::string header = todo.back();
      todo.pop_back();
      if (!seen.insert(header).second) continue;
      libs.insert(libraryOf(header));
      if (const auto it = headersOf.find(header); it != headersOf.end())
        todo.insert(todo.end(), it->second.begin(), it->second.end());
    }
  }
  return used;
}

TEST(Layering, EveryLinkedLibraryIsIncludedAndEveryIncludedOneLinked) {
  const auto links = linkLines();
  ASSERT_TRUE(links.count("base") && links.count("register") && links.count("app"))
      << "no link lines in " << Q7305_LAYERING_LINKS;
  const auto used = librariesUsed(kSrc);
  std::map<std::string, std::string> libraryOfTarget;
  for (const auto& [library, libs] : links) libraryOfTarget[targetOf(library)] = library;

  std::ostringstream faults;
  for (const auto& [library, libs] : links) {
    const auto& uses = used.count(library) ? used.at(library) : std::set<std::string>{};
    for (const auto& lib : libs) {
      const auto it = libraryOfTarget.find(lib);
      if (it == libraryOfTarget.end()) continue;
      // The register calls every annex folder's registrar from its generated source.
      if (library == "register" && isAnnexFolder(it->second)) continue;
      if (!uses.count(it->second))
        faults << "\n  src/" << library << " links " << lib << ", which none of its files includes";
    }
    // What the link line brings in, one step after another.
    std::set<std::string> reached;
    std::vector<std::string> todo(libs.begin(), libs.end());
    while (!todo.empty()) {
      const std::string lib = todo.back();
      todo.pop_back();
      const auto it = libraryOfTarget.find(lib);
      if (it == libraryOfTarget.end() || !reached.insert(it->second).second) continue;
      todo.insert(todo.end(), links.at(it->second).begin(), links.at(it->second).end());
    }
    for (const auto& lib : uses) {
      if (lib != library && placed(lib) && !reached.count(lib))
        faults << "\n  src/" << library << " includes " << lib << " without linking "
               << targetOf(lib);
    }
  }
  EXPECT_TRUE(faults.str().empty()) << "link lines of src/ against the includes:" << faults.str();
}

}  // namespace
