#pragma once

#include "PageSearch.h"

namespace dao {

class Database;

// A table that may own trees of pages: one of the list of tables that met damage on its
// pages, or one of the layout still without an entry.
struct Owner {
    CatalogueEntry table;
    bool listed = false; // its rows read so far are in the rebuilt file
};

// The trees each of `owners` owns, in the order of `owners`. A tree goes to a table whose
// rows it fits in shape and in keys (no rowid of it is held by the table already); where
// several tables of one shape may take it, to the one its rows are named by most: the
// values `namings` finds for a column in the rebuilt file `to`, the rows of the table in
// `backup` and the root page that table had there. Where nothing names them, a table
// earlier in `owners` (in the order the program creates them) takes the tree of lower root
// page.
QList<QList<Tree>> ownersOf(PageReader &pages, Database &to, const QList<Owner> &owners, const QList<Tree> &trees,
                            const QList<Naming> &namings, const QString &backup, const QString &key);

} // namespace dao
