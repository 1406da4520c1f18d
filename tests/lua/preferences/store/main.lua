-- Stored preferences as a game sees them. A first run (fresh sandbox) writes
-- and checks them; a second run with the same sandbox finds them again.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

local runs = system.getPreference("app", "runs", "number")
if runs == nil then
	print("first run")
	check(system.setPreferences("app", {
		runs = 1, score = 3.5, flag = true, bytes = "a\0b", empty = "", text = "3.5", word = "abc",
	}) == true, "setPreferences stores a table")
	check(system.getPreference("app", "score", "number") == 3.5, "a number reads back")
	check(system.getPreference("app", "score") == "3.5", "a number reads as text")
	check(system.getPreference("app", "flag", "boolean") == true, "a boolean reads back")
	check(system.getPreference("app", "flag") == "true", "a boolean reads as text")
	check(system.getPreference("app", "bytes") == "a\0b", "a string keeps an inner NUL")
	check(system.getPreference("app", "empty") == "", "an empty string reads back")
	check(system.getPreference("app", "text", "number") == 3.5, "numeric text reads as a number")
	check(system.getPreference("app", "word", "number") == nil, "other text is no number")
	check(system.getPreference("app", "word", "boolean") == nil, "other text is no boolean")
	check(system.getPreference("app", "missing") == nil, "a missing key is nil")

	-- Writes that are refused.
	check(system.setPreferences("locale", { a = 1 }) == false, "locale is read-only")
	check(system.setPreferences("ui", { a = 1 }) == false, "ui is read-only")
	check(system.deletePreferences("locale", { "identifier" }) == false, "locale cannot be deleted from")
	check(system.setPreferences("other", { a = 1 }) == false, "an unknown category is refused")
	check(system.getPreference("other", "a") == nil, "an unknown category reads nil")
	check(system.setPreferences("app", {}) == false, "an empty table is refused")
	check(system.setPreferences("app", { nested = {}, [1] = 5 }) == false, "a table value is refused")
	check(system.setPreferences("app") == false, "a missing table is refused")
	check(system.setPreferences("", { a = 1 }) == false, "an empty category is refused")
	-- A name that starts with NUL is empty to the store: it could never be read back.
	check(system.setPreferences("app", { ["\0lost"] = 1 }) == false, "a key starting with NUL is refused")
	check(system.getPreference("app", "\0lost") == nil, "a key starting with NUL reads nil")
	check(system.setPreferences("\0app", { a = 1 }) == false, "a category starting with NUL is refused")
	check(system.deletePreferences("app", { "\0lost" }) == false, "deleting a key starting with NUL is refused")
	check(system.setPreference("app", "a", 1) == false, "setPreference is refused")
	check(system.deletePreference("app", "a") == false, "deletePreference is refused")

	-- Deleting.
	check(system.setPreferences("app", { gone = 1, kept = 2 }) == true, "two more values")
	check(system.deletePreferences("app", { k = "gone" }) == false, "a table without length names nothing")
	check(system.getPreference("app", "gone", "number") == 1, "nothing was deleted")
	check(system.deletePreferences("app", { "gone", 7 }) == true, "deletePreferences deletes")
	check(system.getPreference("app", "gone") == nil, "a deleted key reads nil")
	check(system.getPreference("app", "kept", "number") == 2, "other keys stay")
	check(system.deletePreferences("app", { "never-stored" }) == true, "deleting a missing key succeeds")
else
	print("second run")
	check(runs >= 1, "the run count persisted")
	check(system.getPreference("app", "score", "number") == 3.5, "a number persisted")
	check(system.getPreference("app", "flag", "boolean") == true, "a boolean persisted")
	check(system.getPreference("app", "bytes") == "a\0b", "a string with a NUL persisted")
	check(system.getPreference("app", "gone") == nil, "a deleted key stays deleted")
	check(system.getPreference("app", "kept", "number") == 2, "a kept key persisted")
	check(system.setPreferences("app", { runs = runs + 1 }) == true, "the run count updates")
end

check.done()
