// OrvanePrototype, OrvaneLibrary, OrvaneProvider, quillset and runtime on a bare state.
#include "ModuleTestState.h"

using LibraryModulesTest = ModuleTestState;

// The root is its own super, so a walk up the chain has to stop at isRoot and not wait for nil. An
// instance's metatable is the object new was called on: dog:new() gives a puppy whose metatable is
// dog but whose class is still Dog. initialize runs again without options, so the puppy has 4 legs
// and doesn't inherit dog's 3. With shouldNewConvertFirstParameterToInstance the first table
// passed becomes the instance itself, and the second one goes to initialize as the options.
TEST_F(LibraryModulesTest, PrototypeClassChains)
{
	EXPECT_EQ("", Run(R"LUA(
        local Prototype = require("OrvanePrototype")
        assert(Prototype:isRoot() and Prototype:isClass() and Prototype.super == Prototype)
        local anonymous1, anonymous2 = Prototype:newClass(), Prototype:newClass()
        assert(anonymous1.name == "OrvanePrototype.anonymous.0", anonymous1.name)
        assert(anonymous2.name == "OrvanePrototype.anonymous.1", anonymous2.name)

        local Animal = Prototype:newClass("Animal")
        function Animal:initialize(options) self.legs = options and options.legs or 4 end
        function Animal:speak() return "..." end
        local Dog = Animal:newClass("Dog")
        function Dog:speak() return "woof" end
        assert(Dog:isClass() and Dog.super == Animal and Dog.class == Dog and not Dog:isRoot())

        local dog = Dog:new({ legs = 3 })
        assert(dog.class == Dog and dog.legs == 3 and dog:speak() == "woof")
        assert(getmetatable(dog) == Dog and dog.__metatableOrig == Dog and not dog:isClass())
        assert(dog:instanceOf(Dog) and dog:instanceOf(Animal) and dog:instanceOf(Prototype))
        assert(not dog:instanceOf(anonymous1))
        assert(not dog:instanceOf(Dog:new()), "an instance is not a class")
        assert(not dog:instanceOf(5))
        local puppy = dog:new()
        assert(puppy.class == Dog and getmetatable(puppy) == dog and puppy.legs == 4)

        local ok, message = pcall(Dog.new, Dog, 5)
        assert(not ok and message == "Bad argument #1 to new() (Expected table. Got number.)", message)
        ok, message = pcall(Dog.new, Dog, nil, "x")
        assert(not ok and message == "Bad argument #2 to new() (Expected table. Got string.)", message)

        local Converting = Prototype:newClass("Converting", { shouldNewConvertFirstParameterToInstance = true })
        function Converting:initialize(options) self.options = options end
        local t, options = { a = 1 }, {}
        local instance = Converting:new(t, options)
        assert(instance == t and t.options == options and t.class == Converting)
    )LUA"));
}

// The extension is asked before the class, so "shared" gives "ext:shared" although Base has a
// value of its own. A nil answer falls through to the class, which keeps methods such as
// instanceOf working. Setting the extension to nil puts Base back as the metatable, and "shared"
// is "class" again.
TEST_F(LibraryModulesTest, PrototypeExtension)
{
	EXPECT_EQ("", Run(R"LUA(
        local Prototype = require("OrvanePrototype")
        local Base = Prototype:newClass("Base")
        Base.shared = "class"
        local object = Base:new()
        object:setExtension(function(t, key)
            if key == "extra" or key == "shared" then return "ext:" .. key end
        end)
        assert(object.extra == "ext:extra" and object.shared == "ext:shared")
        assert(object.isClass == Prototype.isClass, "other keys fall back to the class")
        assert(object:instanceOf(Base))
        object:setExtension(nil)
        assert(getmetatable(object) == Base and object.extra == nil and object.shared == "class")
    )LUA"));
}

// new turns the given table into the library, so lib is t, and gives it a class of its own below
// Library. A missing revision becomes 1, and unnamed libraries are numbered from 1. Types are
// checked strictly: version "2" is refused although Lua could convert it. rawget reads Library's
// own "new", which has to be the same function at the end, after the refused calls as well.
TEST_F(LibraryModulesTest, LibraryNew)
{
	EXPECT_EQ("", Run(R"LUA(
        local Library = require("OrvaneLibrary")
        local ownNew = rawget(Library, "new")
        local t = { name = "mylib", publisherId = "com.example", version = 2, answer = 42 }
        local lib = Library.new(Library, t)
        assert(lib == t and lib.answer == 42 and lib.revision == 1)
        assert(lib:instanceOf(Library) and lib.class.name == "mylib" and lib.class.super == Library)
        assert(Library.name == "anonymous", "the class keeps its own fields")

        local unnamed = Library:new({ publisherId = "com.example" })
        assert(unnamed.name == "anonymous1", unnamed.name)
        assert(Library:new({}).name == "anonymous2")

        local cases = {
            { { version = "2" }, "Expected number for library property 'version'. Got string instead." },
            { { revision = {} }, "Expected number for library property 'revision'. Got table instead." },
            { { name = 5 }, "Expected string for library property 'name'. Got number instead." },
            { { publisherId = true }, "Expected string for library property 'publisherId'. Got boolean instead." },
        }
        for _, case in ipairs(cases) do
            local ok, message = pcall(Library.new, Library, case[1])
            assert(not ok and message == case[2], message)
        end
        assert(rawget(Library, "new") == ownNew, "Library keeps its own new")

        lib:setExtension(function(t, key) if key == "fromExtension" then return true end end)
        assert(lib.fromExtension == true and lib.answer == 42 and lib.version == 2)
    )LUA"));
}

// The base provider's module name is "OrvaneProvider." plus the library's name, and a chosen
// provider's name is added after that. Keys the library lacks go to the chosen provider, or to the
// base while none is chosen, so show() changes from "base" to "fast". Choosing the same provider
// again returns false. One that can't be loaded raises an error and leaves "fast" in place, so the
// new choice may only be stored after the load succeeds.
TEST_F(LibraryModulesTest, LibraryProviders)
{
	EXPECT_EQ("", Run(R"LUA(
        local Provider = require("OrvaneProvider")
        assert(Provider.name == "OrvaneProvider" and Provider.super == require("OrvanePrototype"))
        package.preload["OrvaneProvider.ads"] = function()
            local base = Provider:newClass("OrvaneProvider.ads")
            base.show = function() return "base" end
            return base
        end
        package.preload["OrvaneProvider.ads.fast"] = function() return { show = function() return "fast" end } end

        local Library = require("OrvaneLibrary")
        local ads = Library:new({ name = "ads", publisherId = "com.example", usesProviders = true })
        assert(ads:getProvider().name == "OrvaneProvider.ads" and ads:getCurrentProvider() == nil)
        assert(ads.show() == "base", "keys the library lacks come from its provider")
        assert(ads:providerNameToModuleName("fast") == "OrvaneProvider.ads.fast")

        assert(ads:setCurrentProvider("fast") == true)
        assert(ads:getCurrentProvider() == "fast" and ads.show() == "fast")
        assert(ads:setCurrentProvider("fast") == false and ads.show() == "fast")

        local ok, message = pcall(ads.setCurrentProvider, ads, "missing")
        assert(not ok and message:find("^ERROR: Could not load provider %(missing%) due to the following reason: "), message)
        assert(ads:getCurrentProvider() == "fast")

        local instance = Provider:newClass("OrvaneProvider.x"):new({ name = "x", publisherId = "p" })
        assert(instance:instanceOf(Provider))
    )LUA"));
}

// The module require returns and the global OrvaneLaunchAnalytics are the same table.
TEST_F(LibraryModulesTest, QuillsetReportsNone)
{
	EXPECT_EQ("", Run(R"LUA(
        local analytics = require("quillset")
        assert(analytics == OrvaneLaunchAnalytics and analytics.launchAnalytics() == "none")
    )LUA"));
}

TEST_F(LibraryModulesTest, ImageSuffixTable)
{
	// _createImageSuffixTable is a global that the runtime chunk defines, so the chunk has to run
	// before the code below.
	ASSERT_EQ("", RunChunk(&Kav_LuaLoad_runtime));
	// Only string keys with number values count, so "other" (the string "3") and the key 5 drop
	// out and two of four entries remain. They come out by rising scale, an order that must be
	// made by sorting since pairs promises none. When nothing is left the result is nil and not an
	// empty table, so callers can test it directly.
	EXPECT_EQ("", Run(R"LUA(
        local result = _createImageSuffixTable({ ["@4x"] = 4, ["@2x"] = 2, other = "3", [5] = 1 })
        assert(#result == 2)
        assert(result[1].suffix == "@2x" and result[1].scale == 2)
        assert(result[2].suffix == "@4x" and result[2].scale == 4)
        assert(_createImageSuffixTable({}) == nil)
        assert(_createImageSuffixTable({ x = "1" }) == nil)
        assert(_createImageSuffixTable(nil) == nil)
    )LUA"));
}
