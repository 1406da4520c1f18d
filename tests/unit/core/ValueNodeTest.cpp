/*
 * Checks how Lua tables are copied into trees of value nodes that no longer need the Lua stack.
 * DictionaryNode walks a table, turns its keys into text and makes a child node for each value it
 * supports, going down into nested tables. Each tree is deleted through its root, and a clone is a
 * separate tree with its own children.
 */
#include "Kav_ValueNode.h"

#include "lauxlib.h"
#include "lua.h"
#include "lualib.h"

#include <gtest/gtest.h>

using namespace Kav;

namespace
{

// Gives every test its own Lua state with the standard libraries, which the chunks need for names
// such as print.
class ValueNodeTest : public ::testing::Test
{
	protected:
		void SetUp() override
		{
			L = luaL_newstate();
			luaL_openlibs(L);
		}
		void TearDown() override { lua_close(L); }

		// Builds from the table the chunk returns, then checks the stack is as it was.
		DictionaryNode* Build(const char* chunk)
		{
			EXPECT_EQ(0, luaL_dostring(L, chunk)) << lua_tostring(L, -1);
			// The extra number puts the table at -2. A negative index shifts with each push, so
			// the constructor has to cope with that while it walks the table, and leave the stack
			// height unchanged.
			lua_pushinteger(L, 99);
			int top = lua_gettop(L);
			DictionaryNode* node = new DictionaryNode(L, -2);
			EXPECT_EQ(top, lua_gettop(L));
			// Emptying the stack before the node is used means the tests read the node's own
			// copies. The caller deletes the node.
			lua_settop(L, 0);
			return node;
		}

		lua_State* L;
};

// Returns 0 for a missing node, so a failed check does not end in a null read.
double
Number(ValueNode* node)
{
	EXPECT_NE(nullptr, node);
	EXPECT_EQ(ValueNode::kNumber, node ? node->GetType() : -1);
	return node ? *static_cast<const double*>(node->GetData()) : 0;
}

} // namespace

// Number keys become text with six significant digits, so 1234567 turns into "1.23457e+06". The
// function value and the boolean key are left out, and the keys come back in text order.
TEST_F(ValueNodeTest, KeysAndValueTypes)
{
	DictionaryNode* d = Build("return { x = 1, [2] = true, f = print, [1.5] = 'a', [1234567] = 3, [true] = 4 }");
	EXPECT_EQ((std::vector<std::string>{ "1.23457e+06", "1.5", "2", "x" }), d->GetKeys());
	EXPECT_EQ(1, Number(d->GetValue("x")));
	BooleanNode* flag = static_cast<BooleanNode*>(d->GetValue("2"));
	ASSERT_EQ(ValueNode::kBoolean, flag->GetType());
	EXPECT_TRUE(flag->GetValue());
	EXPECT_EQ("a", static_cast<StringNode*>(d->GetValue("1.5"))->GetValue());
	delete d;
}

TEST_F(ValueNodeTest, EmptyKeyKeepsNumbersButNotStrings)
{
	DictionaryNode* strings = Build("return { [''] = 'a' }");
	EXPECT_TRUE(strings->GetKeys().empty());
	DictionaryNode* numbers = Build("return { [''] = 3 }");
	EXPECT_EQ(3, Number(numbers->GetValue("")));
	delete strings;
	delete numbers;
}

TEST_F(ValueNodeTest, ArraysAndNestedTablesBecomeDictionaries)
{
	DictionaryNode* d = Build("return { 10, 20, a = { b = 'c' } }");
	EXPECT_EQ(20, Number(d->GetValue("2")));
	DictionaryNode* inner = static_cast<DictionaryNode*>(d->GetValue("a"));
	ASSERT_EQ(ValueNode::kDictionary, inner->GetType());
	EXPECT_EQ("c", *static_cast<const std::string*>(inner->GetValue("b")->GetData()));
	delete d;
}

// The keys 1 and '1' both become "1". Lua promises no traversal order, so either value may be the
// one kept.
TEST_F(ValueNodeTest, SameKeyTextKeepsOneEntry)
{
	DictionaryNode* d = Build("return { [1] = 5, ['1'] = 6 }");
	ASSERT_EQ(1u, d->GetKeys().size());
	double value = Number(d->GetValue("1"));
	EXPECT_TRUE(value == 5 || value == 6);
	delete d;
}

// GetValue inserts a null entry for a key it does not find, so a mere lookup raises the key count
// from 1 to 2. Clone has to accept such null children.
TEST_F(ValueNodeTest, LookupOfAMissingKeyAddsANullEntryThatClonesAsNull)
{
	DictionaryNode* d = Build("return { a = 1 }");
	EXPECT_EQ(nullptr, d->GetValue("missing"));
	EXPECT_EQ(2u, d->GetKeys().size());

	DictionaryNode* copy = static_cast<DictionaryNode*>(d->Clone());
	EXPECT_EQ(d->GetKeys(), copy->GetKeys());
	EXPECT_EQ(nullptr, copy->GetValue("missing"));
	EXPECT_NE(d->GetValue("a"), copy->GetValue("a"));
	EXPECT_EQ(1, Number(copy->GetValue("a")));
	delete d;
	delete copy;
}

TEST_F(ValueNodeTest, LightUserdataBecomesAPointer)
{
	int target = 0;
	lua_newtable(L);
	lua_pushlightuserdata(L, &target);
	lua_setfield(L, -2, "p");
	DictionaryNode d(L, -1);
	ValueNode* p = d.GetValue("p");
	ASSERT_EQ(ValueNode::kPointer, p->GetType());
	EXPECT_EQ(&target, p->GetData());
}

// References back to a table already being copied are dropped, both directly through self and from
// inner through back. Without that the copy would never end.
TEST_F(ValueNodeTest, TableThatContainsItselfIsCopiedOnce)
{
	DictionaryNode* d = Build("local t = { n = 1, inner = { } } t.self = t t.inner.back = t return t");
	EXPECT_EQ((std::vector<std::string>{ "inner", "n" }), d->GetKeys());
	DictionaryNode* inner = static_cast<DictionaryNode*>(d->GetValue("inner"));
	EXPECT_TRUE(inner->GetKeys().empty());
	delete d;
}

// 1LL << 40 does not fit in 32 bits, so a narrowed copy would show. A null child keeps its
// position in the clone.
TEST(ArrayNode, OwnsAndClonesItsChildren)
{
	ArrayNode array;
	array.Append(new IntegerNode(1LL << 40));
	array.Append(NULL);
	ArrayNode* copy = static_cast<ArrayNode*>(array.Clone());
	ASSERT_EQ(2u, copy->Length());
	EXPECT_EQ(1LL << 40, static_cast<IntegerNode*>(copy->GetValue(0))->GetValue());
	EXPECT_EQ(nullptr, copy->GetValue(1));
	EXPECT_EQ(ValueNode::kArray, copy->GetType());
	delete copy;
}
