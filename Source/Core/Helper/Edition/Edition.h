#pragma once

// The process-wide edition number: which product of the family this process is. The start-up
// code sets it before anything reads it (the default I/O service sizes its pool by it). Edition
// sets and feature switches answer false for every set while no number is stored.

namespace kxhelper
{
namespace Edition
{

constexpr int ZelioEdition = 28;

// Stores the number. A call with 0 while a number is stored changes nothing (a first call with 0
// stores 0). Returns whether the call stored its number.
bool SetEdition(int edition);
int GetEdition(); // 0 when none is stored
bool IsEditionSet();

// Edition sets.
bool IsFullVersion();      // 1, 5, 6, 24
bool IsEdition4Or12Or27(); // the host modules
bool IsEdition2Or3();      // Tidecare
bool IsTidelinkEdition();  // 10, 11, 20
bool IsZelioEdition();     // 28
bool HasCustomDesign();    // 3, 11, 12, 24
bool IsNoInstallation();   // 2, 3, 5, 6, 10, 11
bool IsPortable();         // 5
bool IsEdition1Or4Or12Or24Or26Or28Or29();
bool IsEdition20Or21Or23Or25Or27();
bool IsEdition21Or27();
bool IsEdition16();
bool IsEdition23();
bool IsEdition25();
bool IsEdition26();
bool IsEdition29();
bool IsEdition32();
bool IsEdition33();
bool IsEdition34();

// Tests of a given number rather than the stored one.
bool IsTidecareNumber(int edition);
bool IsTidelinkNumber(int edition);

// Feature switch values. A feature's own switch returns one of these; the letters are the sets
// above: F full version, H host module, T Tidecare, L Tidelink, Z Zelio.
bool IsInEveryEdition();                                 // always true
bool IsInNoEdition();                                    // always false
bool IsNotZelio();                                       // not Z
bool IsNotTidelink();                                    // not L
bool IsNotTidelinkOrTidecare();                          // not (L or T)
bool IsNotTidelinkOrTidecareOrZelio();                   // not (L or T or Z)
bool IsNotTidelinkOrTidecareOrZelioOr33();               // not (L or T or Z or 33)
bool IsFullOrZelio();                                    // F or Z
bool IsFullOrHost();                                     // F or H
bool IsHostOrTidecare();                                 // H or T
bool IsFullOr23();                                       // F or 23
bool IsFullOr23OrZelio();                                // F or 23 or Z
bool IsFullOr23Or16();                                   // F or 23 or 16
bool IsFullOr23Or16Or29();                               // F or 23 or 16 or 29
bool IsFullOr23Or16Or29OrNotTidelinkOrTidecareOrZelio(); // (F or 23 or 16 or 29) or not (L or T or Z)
bool IsFullOrHostOrTidecare();                           // F or H or T
bool IsFullOrHostOrTidelink();                           // F or H or L
bool IsFullOrHostOrTidecareOrZelio();                    // F or H or T or Z
bool IsFullOrHostOrTidelinkOrTidecare();                 // F or H or L or T
bool IsFullOrHostOrTidelinkOrTidecareOrZelio();          // F or H or L or T or Z
bool IsFullOrTidelinkOrZelio();                          // F or L or Z
bool IsFullOrTidecareOrZelio();                          // F or T or Z
bool IsFullOrTidecareOr23();                             // F or T or 23
bool IsTidelinkOr25Or33();                               // L or 25 or 33

// The short code of an edition number as version texts show it: "Unknown" while no number is
// stored, empty for numbers without a code.
const wchar_t* GetEditionShortCode(int edition);
const wchar_t* GetEditionShortCode(); // of the stored number

} // namespace Edition
} // namespace kxhelper
