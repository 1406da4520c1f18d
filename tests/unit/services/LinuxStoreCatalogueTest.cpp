/*
 * Feeds JSON text to the store's catalogue reader and checks the resulting fields or the exact
 * error message. Read chains the two stages, parsing into a LinuxAppInfo and then building the
 * catalogue from it, so a case can fail in either one. The last test goes through the provider's
 * factory with a path instead of text.
 */
#include "Kav_LinuxAppInfo.h"
#include "Kav_LinuxStore.h"
#include "Kav_LinuxStoreProvider.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using Kav::LinuxAppInfo;
using Kav::LinuxStore;

namespace
{

bool
Read(const char* json, LinuxStore::Catalogue& catalogue, std::string& error)
{
	LinuxAppInfo info;
	// Both stages report through the same string, so the caller sees the message of whichever one
	// failed.
	if (!info.Parse(json, error)) { return false; }
	return LinuxStore::ReadCatalogue(info, catalogue, error);
}

} // namespace

TEST(LinuxStoreCatalogueTest, ReadsProductsOutcomesAndSettings)
{
	LinuxStore::Catalogue catalogue;
	std::string error;
	ASSERT_TRUE(Read(
		"{ \"canMakePurchases\": false, \"restoreError\": \"offline\", \"products\": ["
		"  { \"productIdentifier\": \"a\", \"price\": 1.5, \"outcomes\": [\"cancelled\", \"deferred\"], \"owned\": true },"
		"  { \"productIdentifier\": \"b\" } ] }",
		catalogue, error))
		<< error;

	// The JSON gives neither a target nor a setting for failing product requests, so these two
	// values are defaults.
	EXPECT_EQ("linux", catalogue.target);
	EXPECT_FALSE(catalogue.canMakePurchases);
	EXPECT_FALSE(catalogue.failsProductRequests);
	EXPECT_EQ("offline", catalogue.restoreError);
	ASSERT_EQ(2u, catalogue.items.size());
	EXPECT_EQ(1.5, catalogue.items[0].product.price);
	EXPECT_EQ((std::vector<int>{ LinuxStore::kCancelled, LinuxStore::kDeferred }), catalogue.items[0].outcomes);
	EXPECT_TRUE(catalogue.items[0].isOwned);
	// Product "b" has just an identifier, which is enough to be accepted; its outcome list stays
	// empty.
	EXPECT_TRUE(catalogue.items[1].outcomes.empty());
}

TEST(LinuxStoreCatalogueTest, RefusesCataloguesItCannotUse)
{
	// Messages about a product's outcomes start with its identifier, as in "a: unknown outcome",
	// while a product without one gets a general message. An entry that is not an object, such as
	// 5, counts as lacking the identifier.
	const struct
	{
			const char* json;
			const char* error;
	} cases[] = {
		{ "{}", "\"products\" must be an array of products" },
		{ "{ \"products\": {} }", "\"products\" must be an array of products" },
		{ "{ \"products\": [ { \"title\": \"x\" } ] }", "every product needs a \"productIdentifier\"" },
		{ "{ \"products\": [ 5 ] }", "every product needs a \"productIdentifier\"" },
		{ "{ \"products\": [ { \"productIdentifier\": \"a\", \"outcomes\": \"purchased\" } ] }", "a: \"outcomes\" must be an array of outcome names" },
		{ "{ \"products\": [ { \"productIdentifier\": \"a\", \"outcomes\": [\"refunded\"] } ] }", "a: unknown outcome \"refunded\"" },
	};
	for (const auto& c : cases)
	{
		LinuxStore::Catalogue catalogue;
		std::string error;
		EXPECT_FALSE(Read(c.json, catalogue, error)) << c.json;
		EXPECT_EQ(c.error, error) << c.json;
	}
}

TEST(LinuxStoreCatalogueTest, NoProviderWithoutAUsableCatalogue)
{
	// An unreadable file gives a null provider, which the unique_ptr holds harmlessly.
	std::unique_ptr<Kav::LinuxStoreProvider> provider(Kav::LinuxStoreProvider::New(Kav::LuaStateHandle(), "/nonexistent/catalogue.json"));
	EXPECT_EQ(nullptr, provider.get());
}
