/*
 * Plays a store from a catalogue: it answers product requests, turns purchases into transactions
 * with scripted endings and replays purchases on restore. A product request marks what it found in
 * fLoaded, and Purchase skips products without that mark. Purchases and restores fill a record and
 * pass it to Report, which wraps it in an event for Deliver. Deliver schedules the event or keeps
 * it in fWaiting until BeginObservingTransactions sends it again. ReadCatalogue fills the
 * Catalogue that a store copies when constructed.
 */
#include "Kav_LinuxStore.h"

#include "Kav_LinuxAppInfo.h"
#include "Kav_LinuxProductListEvent.h"
#include "Kav_ServiceEvent.h"

#include <openssl/evp.h>

#include <string.h>
#include <time.h>

#include <algorithm>
#include <utility>

namespace Kav
{

namespace
{

const char kDefaultTarget[] = "linux";

struct OutcomeName
{
		const char* name;
		int outcome;
};

// The names a catalogue may use in a product's "outcomes"; ReadOutcomes refuses a name that is not
// in this table.
const OutcomeName kOutcomes[] = {
	{ "purchased", LinuxStore::kPurchased },
	{ "cancelled", LinuxStore::kCancelled },
	{ "failed", LinuxStore::kFailed },
	{ "invalidClient", LinuxStore::kInvalidClient },
	{ "invalidPayment", LinuxStore::kInvalidPayment },
	{ "paymentNotAllowed", LinuxStore::kPaymentNotAllowed },
	{ "deferred", LinuxStore::kDeferred },
};

std::string
StringMember(const LinuxAppInfo::Value& object, const char* key)
{
	const LinuxAppInfo::Value* value = object.Find(key);
	// A missing member and one of another type both read as empty, so a wrongly typed title is not
	// an error.
	return value && value->type == LinuxAppInfo::Value::kString ? value->text : std::string();
}

bool
BoolMember(const LinuxAppInfo::Value& object, const char* key, bool defaultValue)
{
	const LinuxAppInfo::Value* value = object.Find(key);
	return value && value->type == LinuxAppInfo::Value::kBoolean ? value->boolean : defaultValue;
}

bool
ReadOutcomes(const LinuxAppInfo::Value& product, std::vector<int>& outcomes, std::string& error)
{
	const LinuxAppInfo::Value* list = product.Find("outcomes");
	// A product without "outcomes" is valid: its list stays empty, and NextOutcome then answers
	// with a purchase.
	if (!list) { return true; }
	if (list->type != LinuxAppInfo::Value::kArray)
	{
		error = "\"outcomes\" must be an array of outcome names";
		return false;
	}
	for (const LinuxAppInfo::Value& entry : list->items)
	{
		const OutcomeName* found = nullptr;
		for (const OutcomeName& outcome : kOutcomes)
		{
			// An entry that is not a string matches no name, so it is refused below like an
			// unknown one.
			if (entry.type == LinuxAppInfo::Value::kString && entry.text == outcome.name) { found = &outcome; }
		}
		if (!found)
		{
			error = "unknown outcome \"" + entry.text + "\"";
			return false;
		}
		outcomes.push_back(found->outcome);
	}
	return true;
}

// The date as the platform's store writes it.
std::string
CurrentDate()
{
	time_t now = time(nullptr);
	struct tm utc;
	// UTC, to agree with the fixed +0000 in the format. The text has 25 characters, which fits the
	// buffer with its terminator.
	gmtime_r(&now, &utc);
	char text[32];
	strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S +0000", &utc);
	return text;
}

std::string
Base64(const std::string& bytes)
{
	// Four characters for every three bytes begun, plus one for the terminator EVP_EncodeBlock
	// writes: 10 bytes need 4 * 4 + 1 = 17.
	std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
	int length = EVP_EncodeBlock(
		reinterpret_cast<unsigned char*>(&text[0]), reinterpret_cast<const unsigned char*>(bytes.data()), (int)bytes.size());
	// The returned length leaves out the terminator, so this cuts it off: 17 becomes 16 for those
	// 10 bytes.
	text.resize(length > 0 ? (size_t)length : 0);
	return text;
}

// The identifiers in order of first appearance, each with its count: one
// payment per product, its quantity the count.
std::vector<std::pair<std::string, int>>
Payments(const std::vector<std::string>& identifiers)
{
	// A vector with a linear search keeps the order of appearance, which a map would lose: a, b, a
	// gives (a, 2), (b, 1).
	std::vector<std::pair<std::string, int>> payments;
	for (const std::string& identifier : identifiers)
	{
		auto same = [&identifier](const std::pair<std::string, int>& payment)
		{ return payment.first == identifier; };
		auto found = std::find_if(payments.begin(), payments.end(), same);
		if (found != payments.end()) { found->second++; }
		else { payments.push_back(std::make_pair(identifier, 1)); }
	}
	return payments;
}

// How the item's next payment ends: its outcomes in turn, the last one
// repeating; a purchase when the catalogue scripts none.
int
NextOutcome(LinuxStore::Item& item)
{
	if (item.outcomes.empty()) { return LinuxStore::kPurchased; }
	// With outcomes cancelled, purchased the index runs 0, 1, 1 and so on. The check for an empty
	// list must come first, or size() - 1 would wrap around.
	int outcome = item.outcomes[std::min(item.nextOutcome, item.outcomes.size() - 1)];
	item.nextOutcome++;
	return outcome;
}

void
Fail(LinuxStoreTransaction::Record& record, int type, const char* text)
{
	record.state = LinuxStoreTransaction::kFailed;
	record.errorType = type;
	record.errorString = text;
}

// The transaction's state, receipt or error as the outcome makes them.
void
Settle(LinuxStoreTransaction::Record& record, int outcome)
{
	switch (outcome)
	{
		case LinuxStore::kPurchased:
			record.state = LinuxStoreTransaction::kPurchased;
			// The receipt is built from the record's identifiers and quantity, so these must be
			// filled in before Settle is called.
			record.receipt = Base64("{\"productIdentifier\":\"" + record.productIdentifier
				+ "\",\"transactionIdentifier\":\"" + record.identifier
				+ "\",\"quantity\":" + std::to_string(record.quantity) + "}");
			break;
		case LinuxStore::kCancelled:
			record.state = LinuxStoreTransaction::kCancelled;
			record.errorType = LinuxStoreTransaction::kPaymentCancelledError;
			record.errorString = "The payment was cancelled by the user.";
			break;
		case LinuxStore::kInvalidClient:
			Fail(record, LinuxStoreTransaction::kInvalidClientError, "The client is not allowed to make this payment.");
			break;
		case LinuxStore::kInvalidPayment:
			Fail(record, LinuxStoreTransaction::kInvalidPaymentError, "The payment is invalid.");
			break;
		case LinuxStore::kPaymentNotAllowed:
			Fail(record, LinuxStoreTransaction::kPaymentNotAllowedError, "Payments are not allowed.");
			break;
		// kFailed ends here. kDeferred does not arrive, because Purchase drops it earlier.
		default:
			Fail(record, LinuxStoreTransaction::kUnknownError, "Cannot connect to the store.");
			break;
	}
}

} // namespace

LinuxStore::LinuxStore(const LuaStateHandle& handle, const Catalogue& catalogue) :
	PlatformStore(handle),
	fCatalogue(catalogue),
	fIsObserving(false),
	fNextIdentifier(1000000001ULL)
{
}

LinuxStore::~LinuxStore()
{
	// Events still waiting were not handed to the notifier, so the store owns them and must delete
	// them.
	for (MEvent* event : fWaiting) { delete event; }
}

// Items are appended as they are read, so after a false return the catalogue may hold the products
// before the bad one; use it only on true.
bool
LinuxStore::ReadCatalogue(const LinuxAppInfo& json, Catalogue& catalogue, std::string& error)
{
	const char* target = json.GetString("target");
	// An empty target counts as a missing one.
	catalogue.target = target && *target ? target : kDefaultTarget;
	catalogue.canMakePurchases = json.GetBool("canMakePurchases", true);
	catalogue.failsProductRequests = json.GetBool("failProductRequests", false);
	const char* restoreError = json.GetString("restoreError");
	catalogue.restoreError = restoreError ? restoreError : "";

	const LinuxAppInfo::Value* products = json.Find("products");
	if (!products || products->type != LinuxAppInfo::Value::kArray)
	{
		error = "\"products\" must be an array of products";
		return false;
	}
	for (const LinuxAppInfo::Value& entry : products->items)
	{
		Item item;
		item.product.productIdentifier = StringMember(entry, "productIdentifier");
		// The identifier is the key for loading and buying, so one entry without it makes the
		// whole catalogue unusable.
		if (entry.type != LinuxAppInfo::Value::kObject || item.product.productIdentifier.empty())
		{
			error = "every product needs a \"productIdentifier\"";
			return false;
		}
		item.product.title = StringMember(entry, "title");
		item.product.description = StringMember(entry, "description");
		const LinuxAppInfo::Value* price = entry.Find("price");
		// A missing price, or one that is not a number, becomes 0.
		item.product.price = price && price->type == LinuxAppInfo::Value::kNumber ? price->number : 0.0;
		item.product.localizedPrice = StringMember(entry, "localizedPrice");
		item.product.priceLocale = StringMember(entry, "priceLocale");
		item.product.priceCurrencyCode = StringMember(entry, "priceCurrencyCode");
		item.isOwned = BoolMember(entry, "owned", false);
		if (!ReadOutcomes(entry, item.outcomes, error))
		{
			error = item.product.productIdentifier + ": " + error;
			return false;
		}
		catalogue.items.push_back(item);
	}
	return true;
}

LinuxStore::Item*
LinuxStore::FindItem(const std::string& identifier)
{
	// Returns the stored item, not a copy, so that Purchase can advance its nextOutcome. If two
	// items share an identifier, the first is found.
	for (Item& item : fCatalogue.items)
	{
		if (item.product.productIdentifier == identifier) { return &item; }
	}
	return nullptr;
}

void
LinuxStore::BeginObservingTransactions()
{
	// Must be set before the loop, or Deliver would put every event straight back.
	fIsObserving = true;
	std::vector<MEvent*> waiting;
	// Deliver appends to fWaiting again when there is no listener, so the loop runs over a
	// separate list that cannot change under it.
	waiting.swap(fWaiting);
	for (MEvent* event : waiting) { Deliver(event); }
}

void
LinuxStore::EndObservingTransactions()
{
	// Events already scheduled are not recalled; later transactions collect in fWaiting until
	// observing begins again.
	fIsObserving = false;
}

void
LinuxStore::Deliver(MEvent* event)
{
	// As with a real payment queue, transactions wait for an observer.
	if (!fIsObserving || !GetTransactionNotifier().HasListener())
	{
		// Waiting events are tried again only by the next BeginObservingTransactions; adding a
		// listener does not send them by itself.
		fWaiting.push_back(event);
		return;
	}
	GetTransactionNotifier().ScheduleDispatch(event);
}

void
LinuxStore::LoadProducts(const std::vector<std::string>& identifiers)
{
	std::vector<LinuxStoreProductList::Product> products;
	std::vector<std::string> invalid;
	for (const std::string& identifier : identifiers)
	{
		// When requests are set to fail no item is looked up, so nothing is marked as loaded and
		// nothing becomes buyable.
		Item* item = fCatalogue.failsProductRequests ? nullptr : FindItem(identifier);
		if (!item)
		{
			invalid.push_back(identifier);
			continue;
		}
		fLoaded[identifier] = true;
		products.push_back(item->product);
	}

	if (fCatalogue.failsProductRequests)
	{
		// The null product list is what makes LinuxProductListEvent::Push set isError.
		GetProductListNotifier().ScheduleDispatch(new LinuxProductListEvent(nullptr, std::vector<std::string>()));
		return;
	}
	GetProductListNotifier().ScheduleDispatch(new LinuxProductListEvent(new LinuxStoreProductList(products), invalid));
}

void
LinuxStore::Purchase(const std::vector<std::string>& identifiers)
{
	for (const auto& payment : Payments(identifiers))
	{
		// Only products a request has answered can be bought.
		Item* item = fLoaded.count(payment.first) ? FindItem(payment.first) : nullptr;
		// A product that was not loaded is skipped without a transaction, so the listener hears
		// nothing about it.
		if (!item) { continue; }

		// Every payment uses up an outcome, even one refused below. Deferral is tested first, so a
		// deferred payment stays silent also when purchases are not allowed.
		int outcome = NextOutcome(*item);
		if (outcome == kDeferred) { continue; }
		// A user who may not buy has every payment refused.
		if (!fCatalogue.canMakePurchases) { outcome = kPaymentNotAllowed; }

		LinuxStoreTransaction::Record record = NewRecord(payment.first, payment.second);
		Settle(record, outcome);
		// Kept so that a later restore can replay it; payments that ended otherwise leave nothing
		// to restore.
		if (outcome == kPurchased) { fPurchases.push_back(record); }
		Report(record);
	}
}

LinuxStoreTransaction::Record
LinuxStore::NewRecord(const std::string& productIdentifier, int quantity)
{
	LinuxStoreTransaction::Record record;
	record.productIdentifier = productIdentifier;
	record.quantity = quantity;
	// Purchases and restores draw on the same counter, so no two records made by one store share
	// an identifier.
	record.identifier = std::to_string(fNextIdentifier++);
	record.date = CurrentDate();
	return record;
}

void
LinuxStore::Report(const LinuxStoreTransaction::Record& record)
{
	Deliver(new StoreTransactionEvent(new LinuxStoreTransaction(record)));
}

void
LinuxStore::FinishTransaction(PlatformStoreTransaction* transaction)
{
	// Nothing stays queued in the stand-in: a finished transaction is done.
}

void
LinuxStore::RestoreCompletedTransactions()
{
	if (!fCatalogue.restoreError.empty())
	{
		// This failure concerns the whole restore, so the record names no product and takes no
		// number from the counter.
		LinuxStoreTransaction::Record record;
		record.state = LinuxStoreTransaction::kFailed;
		record.errorType = LinuxStoreTransaction::kRestoreFailedError;
		record.errorString = fCatalogue.restoreError;
		Report(record);
		return;
	}

	// What was owned before this run, then what this run bought.
	std::vector<LinuxStoreTransaction::Record> originals;
	for (const Item& item : fCatalogue.items)
	{
		if (!item.isOwned) { continue; }
		// An owned item has no record of its purchase, so one is made here with quantity 1 and the
		// current date. It takes an identifier too: with two owned items, a first restore in a new
		// store numbers the originals 1000000001 and 1000000002 and the restored ones 1000000003
		// and 1000000004.
		LinuxStoreTransaction::Record original = NewRecord(item.product.productIdentifier, 1);
		original.receipt = Base64("{\"productIdentifier\":\"" + original.productIdentifier + "\"}");
		originals.push_back(original);
	}
	// Each purchase has its own entry, so a product bought in two calls is restored twice.
	originals.insert(originals.end(), fPurchases.begin(), fPurchases.end());

	for (const LinuxStoreTransaction::Record& original : originals)
	{
		// The restored transaction gets its own identifier and date; those of the purchase go into
		// the original fields.
		LinuxStoreTransaction::Record record = NewRecord(original.productIdentifier, original.quantity);
		record.state = LinuxStoreTransaction::kRestored;
		record.receipt = original.receipt;
		record.originalReceipt = original.receipt;
		record.originalIdentifier = original.identifier;
		record.originalDate = original.date;
		Report(record);
	}
}

} // namespace Kav
