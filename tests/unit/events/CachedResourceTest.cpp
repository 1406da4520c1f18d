#include "EventsFixture.h"

#include "Kav_CachedResource.h"

namespace
{

class CachedResourceTest : public RuntimeFixture
{
};

// The keys of the runtime's most-recently-used list, least recent first.
std::string
ListOrder(Kav::Runtime& runtime, Kav::CachedResource& sentinel)
{
	std::string result;
	for (Kav::CachedResource* node = sentinel.GetNext(); node != &sentinel; node = node->GetNext())
	{
		result += node->GetKey() ? node->GetKey() : "-";
	}
	return result;
}

TEST_F(CachedResourceTest, ResourcesAreListedByKeyAndByUse)
{
	Kav::Runtime& runtime = *fRuntime;
	Kav::CachedResource sentinel(&runtime);
	Kav::CachedResource* a = new Kav::CachedResource(&runtime, "a");
	Kav::CachedResource* b = new Kav::CachedResource(&runtime, "b");
	// The runtime links new resources before its own sentinel; move both to this one.
	a->MoveBefore(sentinel);
	b->MoveBefore(sentinel);

	EXPECT_EQ(a, runtime.GetResource("a"));
	EXPECT_EQ(nullptr, runtime.GetResource(nullptr));
	EXPECT_EQ(nullptr, runtime.GetResource("missing"));
	EXPECT_EQ("ab", ListOrder(runtime, sentinel));

	a->MoveBefore(sentinel);
	EXPECT_EQ("ba", ListOrder(runtime, sentinel));

	// A key that has no entry stores nil and unlinks nothing.
	runtime.SetResource(nullptr, "missing");
	EXPECT_EQ("ba", ListOrder(runtime, sentinel));

	delete a;
	EXPECT_EQ(nullptr, runtime.GetResource("a"));
	EXPECT_EQ("b", ListOrder(runtime, sentinel));

	// A key is given once.
	b->SetKey("other");
	EXPECT_STREQ("b", b->GetKey());
	delete b;
	EXPECT_EQ(nullptr, runtime.GetResource("b"));
	EXPECT_FALSE(sentinel.IsLinked());
}

TEST_F(CachedResourceTest, ReleaseDeletesAtZero)
{
	struct Probe : Kav::RefCountedObject
	{
			bool& fDeleted;
			Probe(bool& deleted) :
				fDeleted(deleted) {}
			~Probe() override { fDeleted = true; }
	};

	bool deleted = false;
	Probe* probe = new Probe(deleted);
	probe->Retain();
	probe->Retain();
	probe->Release();
	EXPECT_FALSE(deleted);
	probe->Release();
	EXPECT_TRUE(deleted);
}

} // namespace
