-- Found by require("nulmod") only: a name holding a NUL after "nulmod" must
-- not reach this file.
nulmodRuns = (nulmodRuns or 0) + 1
return { name = ... }
