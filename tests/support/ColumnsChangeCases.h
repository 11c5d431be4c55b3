#pragma once
// The ways another program changes the columns of a table behind an open grid, and the ways
// the grid then meets the columns as they are now: the cases every grid over such a table is
// run through (a bare grid, an annex window's).

#include <ostream>

namespace q7305::test {

enum class ColumnsChange {
  DroppedBefore,  // a column before the ones the grid shows dropped
  Rebuilt,        // the table rebuilt with a column moved back to its place, as the upgrade does
};

enum class Meeting {
  RefusedStore,  // a store refused (the rows read again)
  Scroll,        // a scroll past the first rows (a page read)
  Add,           // an add (its store reads the rows left)
  Retry,         // a store refused once (its rows read again with other columns), then its retry
  Edit,          // an edit of a row read
};

struct ColumnsCase {
  const char* name;
  ColumnsChange change;
  Meeting meeting;
};

inline void PrintTo(const ColumnsCase& c, std::ostream* os) { *os << c.name; }

inline constexpr ColumnsCase kColumnsCases[] = {
    {"DroppedBefore_RefusedStore", ColumnsChange::DroppedBefore, Meeting::RefusedStore},
    {"DroppedBefore_Scroll", ColumnsChange::DroppedBefore, Meeting::Scroll},
    {"DroppedBefore_Add", ColumnsChange::DroppedBefore, Meeting::Add},
    {"DroppedBefore_Retry", ColumnsChange::DroppedBefore, Meeting::Retry},
    {"DroppedBefore_Edit", ColumnsChange::DroppedBefore, Meeting::Edit},
    {"Rebuilt_RefusedStore", ColumnsChange::Rebuilt, Meeting::RefusedStore},
    {"Rebuilt_Scroll", ColumnsChange::Rebuilt, Meeting::Scroll},
    {"Rebuilt_Add", ColumnsChange::Rebuilt, Meeting::Add},
    {"Rebuilt_Retry", ColumnsChange::Rebuilt, Meeting::Retry},
    {"Rebuilt_Edit", ColumnsChange::Rebuilt, Meeting::Edit},
};

}  // namespace q7305::test
