#pragma once

namespace dao {
class DaoError;
}

class QString;

// A damaged database file met anywhere leads here: the keeper is told and offered the
// repair, which runs at once where the file can be had alone, and otherwise at the next
// start (the damage is marked beside the file, so every workstation's next start asks).
namespace StoreRepair {

enum class Outcome {
    Declined,   // the keeper answered 否
    Repaired,   // the repaired file is in place
    Whole,      // the file reads whole now (repaired elsewhere meanwhile): left as it is
    InUse,      // another program has the file open: the repair waits for the next start
    Unreadable, // nothing of the file reads with the key: left as it is
    Failed,     // the repair failed; the common error box said why
};

// Marks the damage met in DBFile, asks "试图修复它吗？" after the description and on 是
// repairs it with the progress window, telling the keeper how it went. A repair that
// another workstation asked at the same time runs instead is waited for, and the file it
// put in place is taken as whole. The shared connection is closed first and left closed.
// At the start the messages say that the program ends where it must.
Outcome Ask(const QString &description, bool atStart);

// Repairs DBFile at once, without a question (the compaction of a damaged file); as Ask.
Outcome Repair();

// Damage met by a read while the program runs: Ask, then, with `reopen`, the shared
// connection open again (on the repaired file when there is one). False, doing nothing, for
// damage of another file or while a repair is under way here: it is then shown as any other
// failure.
bool OfferRepair(const dao::DaoError &damage, bool reopen = true);

// The description of damage that an earlier read, here or on another workstation, met
// and marked, for a start whose own reads pass.
QString MarkedDamage();

// What a start is told while a repair of the file runs, here or elsewhere.
QString RepairingNow();

} // namespace StoreRepair
