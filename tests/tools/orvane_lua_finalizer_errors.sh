#!/bin/sh
# orvane-lua writes the error of a finalizer on standard error, as the engine
# logs it, and goes on: one raised by a collection while the script runs and
# one raised as the state closes.
#   orvane_lua_finalizer_errors.sh ORVANE_LUA
lua=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; cat "$work/out" "$work/err"; exit 1; }

cat >"$work/script.lua" <<'LUA'
local function failing(message)
	local object = newproxy(true)
	getmetatable(object).__gc = function() error(message) end
	return object
end
local object = failing("while running")
object = nil
collectgarbage("collect")
print("after the collection")
kept = failing("at close")
kept2 = newproxy(true)
getmetatable(kept2).__gc = function() error({}) end
LUA
"$lua" "$work/script.lua" >"$work/out" 2>"$work/err" || fail "the script failed"
grep -q "^after the collection$" "$work/out" || fail "the script did not go on"
grep -q "^ERROR: Runtime error in a finalizer (__gc): .*script.lua:3: while running$" "$work/err" || fail "no report while running"
grep -q "^ERROR: Runtime error in a finalizer (__gc): .*script.lua:3: at close$" "$work/err" || fail "no report at close"
grep -q "^ERROR: Runtime error in a finalizer (__gc): (error object is not a string)$" "$work/err" || fail "no report of a table error"
echo "1 passed, 0 failed"
