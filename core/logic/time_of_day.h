// Clock differences known only as times of day (a host's login answer carries its hour, minute and second,
// not its date).
#pragma once

// How far the clock that reads `secondOfDay` is ahead of the one that reads `referenceSecondOfDay`, in
// seconds within half a day, [-43200, 43200): the shorter way round the clock, so a host at 00:05 while the
// local clock reads 23:55 is ten minutes ahead, not 23 hours 50 behind.
int TimeOfDayOffset(int secondOfDay, int referenceSecondOfDay);
