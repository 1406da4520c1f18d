/*
 * Checks the reference-counted pointers, the validity handle and the result types that carry
 * shared messages. An object that counts its own destruction shows when the last holder lets go.
 * Several holders are created on the heap so that the test decides when each one ends. The result
 * tests then rely on the same sharing, comparing pointers and counts to prove that a message is
 * not copied.
 */
#include "Kav_CountedPtr.h"
#include "Kav_OperationResult.h"
#include "Kav_SharedPtr.h"
#include "Kav_ValidityHandle.h"
#include "Kav_ValueResult.h"
#include "Kav_WeakPtr.h"

#include <gtest/gtest.h>

#include <string>

using namespace Kav;

namespace
{

// Reports its destruction through a reference, so the counter has to outlive the object and can be
// read once it is gone.
struct Counted
{
		Counted(int& deaths) :
			fDeaths(deaths) {}
		~Counted() { ++fDeaths; }
		int& fDeaths;
};

} // namespace

TEST(SharedPtr, StrongAndWeakCounts)
{
	int deaths = 0;
	SharedPtr<Counted>* first = new SharedPtr<Counted>(new Counted(deaths));
	SharedPtr<Counted> second(*first);
	delete first;
	EXPECT_EQ(0, deaths);
	// One strong holder already shows a weak count of 1: the strong holders together keep one weak
	// count. It stays at 1 with two of them, and the weak pointer below makes it 2.
	UseCount* record = second.GetCount().GetUseCount();
	EXPECT_EQ(1, record->GetStrongCount());
	EXPECT_EQ(1, record->GetWeakCount());

	SharedPtr<Counted> alias(second);
	// Assigning from a pointer to the same object, or from itself, must not let the count reach
	// zero on the way.
	second = alias;
	SharedPtr<Counted>& self = second;
	second = self;
	EXPECT_EQ(2, record->GetStrongCount());

	WeakPtr<Counted> weak(second);
	EXPECT_EQ(2, record->GetWeakCount());
	EXPECT_TRUE(weak.IsValid());
	EXPECT_EQ(second.GetPointer(), weak.Lock().GetPointer());

	second = SharedPtr<Counted>();
	alias = SharedPtr<Counted>();
	EXPECT_EQ(1, deaths);
	// The object is gone, but the weak pointer keeps the count record alive and can still be
	// asked.
	EXPECT_FALSE(weak.IsValid());
	EXPECT_TRUE(weak.Lock().IsNull());
}

TEST(RefCount, ReleaseFreesTheLast)
{
	// A new count starts at 0, not 1, so two retains need two releases. The release that returns
	// true also frees the count, which must not be used after it.
	RefCount* count = RefCount::Create();
	EXPECT_EQ(0, count->GetValue());
	count->Retain();
	count->Retain();
	EXPECT_FALSE(RefCount::Release(count));
	EXPECT_EQ(1, count->GetValue());
	EXPECT_TRUE(RefCount::Release(count));
	EXPECT_FALSE(RefCount::Release(NULL));
}

TEST(CountedPtr, LastHolderDeletes)
{
	int deaths = 0;
	{
		CountedPtr<Counted> a(new Counted(deaths));
		CountedPtr<Counted> b(a);
		CountedPtr<Counted> c;
		c = b;
		CountedPtr<Counted>& self = c;
		c = self;
		EXPECT_EQ(3, a.GetReferenceCount());
		// Gives up one of three holds; a and c keep the object until the scope ends.
		b.Release();
		EXPECT_TRUE(b.IsNull());
		EXPECT_EQ(0, deaths);
	}
	EXPECT_EQ(1, deaths);
}

TEST(ValidityHandle, OwnerAndHolders)
{
	ValidityHandle* owner = new ValidityHandle();
	owner->Create();
	ValidityHandle* one = new ValidityHandle(*owner);
	ValidityHandle* two = new ValidityHandle();
	*two = *one;
	*two = *two;
	// Each holder adds 256, so three give 768; assigning a handle to itself adds nothing.
	EXPECT_EQ(768, owner->GetValue());
	EXPECT_TRUE(two->IsValid());

	owner->Invalidate();
	// Invalidation raises the shared value by 255, from 768 to 1023, and the other holders see it
	// at once.
	EXPECT_EQ(1023, one->GetValue());
	EXPECT_FALSE(one->IsValid());

	// The shared value outlives its owner. Each deleted holder takes off 256: 1023, 767, 511.
	delete owner;
	EXPECT_EQ(767, one->GetValue());
	delete two;
	EXPECT_EQ(511, one->GetValue());
	delete one;
	// A handle on which Create was never called is not valid.
	EXPECT_FALSE(ValidityHandle().IsValid());
}

TEST(OperationResult, MessagesAreSharedAndNeverNull)
{
	OperationResult none(false, "");
	// The cast selects the text constructor, as a bare NULL could also match another pointer-like
	// parameter.
	OperationResult null(true, (const char*)NULL);
	EXPECT_STREQ("", none.GetMessage());
	EXPECT_STREQ("", null.GetMessage());
	// Empty and null messages share one and the same string object.
	EXPECT_EQ(none.GetMessageAsSharedPtr().GetPointer(), null.GetMessageAsSharedPtr().GetPointer());
	EXPECT_TRUE(none.GetMessageAsSharedPtr()->empty());

	OperationResult failed = OperationResult::FailedWith("bad value");
	SharedPtr<std::string> message = failed.GetMessageAsSharedPtr();
	// Compared relative to this starting value, since message itself is already one of the
	// holders.
	int count = message.GetReferenceCount();
	OperationResult copy(failed);
	EXPECT_EQ(count + 1, message.GetReferenceCount());
	EXPECT_TRUE(copy.HasFailed());
	EXPECT_STREQ("bad value", copy.GetMessage());

	OperationResult forwarded = OperationResult::FailedWith(failed.GetMessageAsSharedPtr());
	// The arguments are character pointers, so this compares addresses and not text.
	EXPECT_EQ(failed.GetMessage(), forwarded.GetMessage()) << "the text is shared, not copied";

	OperationResult note = OperationResult::SucceededWith("note");
	EXPECT_TRUE(note.HasSucceeded());
	EXPECT_STREQ("note", note.GetMessage());

	OperationResult success(OperationResult::kSucceeded);
	EXPECT_FALSE(success.HasFailed());
	EXPECT_STREQ("", success.GetMessage());
}

TEST(ValueResult, FailedHoldsTheDefault)
{
	// A failed result still has a readable value, the zero, false or null of its type.
	EXPECT_FALSE(ValueResult<bool>::FailedWith("x").GetValue());
	EXPECT_EQ(0, ValueResult<int64_t>::FailedWith("x").GetValue());
	EXPECT_EQ(0.0, ValueResult<double>::FailedWith("x").GetValue());
	EXPECT_TRUE(ValueResult<SharedPtr<std::string>>::FailedWith("x").GetValue().IsNull());

	ValueResult<uint16_t> ok = ValueResult<uint16_t>::SucceededWith(7);
	EXPECT_TRUE(ok.HasSucceeded());
	EXPECT_EQ(7, ok.GetValue());
	// Success without a message gives an empty string and not null.
	EXPECT_STREQ("", ok.GetMessage());
}
