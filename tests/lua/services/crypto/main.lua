-- The crypto library: digests and HMACs of every algorithm, raw and hex,
-- binary data, and the misuse a game may make of it.
local crypto = require("crypto")
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

local fox = "The quick brown fox jumps over the lazy dog"
local digests = {
	{ crypto.md4, "", "31d6cfe0d16ae931b73c59d7e0c089c0" },
	{ crypto.md5, "", "d41d8cd98f00b204e9800998ecf8427e" },
	{ crypto.sha1, "", "da39a3ee5e6b4b0d3255bfef95601890afd80709" },
	{ crypto.sha224, "", "d14a028c2a3a2bc9476102bb288234c415a2b01f828ea62ac5b3e42f" },
	{ crypto.sha256, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad" },
	{ crypto.sha384, "", "38b060a751ac96384cd9327eb1b1e36a21fdb71114be07434c0cc7bf63f6e1da274edebfe76f65fbd51ad2f14898b95b" },
	{ crypto.sha512, "", "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a81a538327af927da3e" },
	-- Embedded zero bytes are part of the data.
	{ crypto.md4, "a\0b", "a52ae77eebdaf052b969448174a2626c" },
	{ crypto.sha256, "a\0b", "59b271ae1bbcb1d31d41929817f4b16fb439eb4f31520b5ad1d5ce98920a7138" },
}
local lengths = { 16, 16, 20, 28, 32, 48, 64 }
for i, case in ipairs(digests) do
	local hex = crypto.digest(case[1], case[2])
	check(hex == case[3], "digest " .. i .. " is " .. tostring(hex))
	local raw = crypto.digest(case[1], case[2], true)
	check(#raw == #case[3] / 2, "raw digest " .. i .. " has half the hex length")
	check(raw:gsub(".", function(c) return string.format("%02x", c:byte()) end) == case[3], "raw digest " .. i .. " holds the bytes")
	if i <= 7 then check(#raw == lengths[i], "digest length of algorithm " .. i) end
end
check(crypto.digest(crypto.md5, 12) == crypto.digest(crypto.md5, "12"), "a number is hashed as its text")

local hmacs = {
	{ crypto.sha256, fox, "key", "f7bc83f430538424b13298e6aa6fb143ef4d59a14946175997479dbc2d1a3cd8" },
	{ crypto.md5, fox, "key", "80070713463e7749b90c2dc24911e275" },
	{ crypto.sha1, fox, "key", "de7c9b85b8b78aa6bc8a7a36f70a90701c9db4d9" },
	-- HMAC over MD4 is computed, short and long keys alike.
	{ crypto.md4, fox, "key", "8d3366c440a9c65124ab0b5f4ca27338" },
	{ crypto.md4, "", string.rep("k", 100), "3d3f936ffe84419a2fac36a1e5e65743" },
}
for i, case in ipairs(hmacs) do
	check(crypto.hmac(case[1], case[2], case[3]) == case[4], "hmac " .. i)
	check(#crypto.hmac(case[1], case[2], case[3], true) == #case[4] / 2, "raw hmac " .. i)
end
check(#crypto.hmac(crypto.sha512, "data", "") == 128, "an empty key is a key")
check(#crypto.hmac(crypto.sha384, "data", "k") == 96, "sha384 hmac length")

-- Unknown algorithms log an error and return no value at all.
check(select("#", crypto.digest("md5", "x")) == 0, "a name is no algorithm")
check(select("#", crypto.digest(nil, "x")) == 0, "nil is no algorithm")
check(select("#", crypto.hmac(system.DocumentsDirectory, "x", "k")) == 0, "another library's constant is no algorithm")
check(not pcall(crypto.digest, crypto.md5, {}), "a table as data is an argument error")
check(not pcall(crypto.hmac, crypto.md5, "x"), "a missing key is an argument error")

check.done()
