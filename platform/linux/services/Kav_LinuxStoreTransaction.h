/*
 * Serves one store transaction to the rest of the engine from a record of plain values. The record
 * is copied at construction and has no setter, so the getters give the same answers for the
 * object's whole life. Text getters return pointers into that copy, which are valid no longer than
 * the transaction itself.
 */
#ifndef Kav_LinuxStoreTransaction_H
#define Kav_LinuxStoreTransaction_H

#include "Kav_PlatformStoreTransaction.h"

#include <string>

namespace Kav
{

// A transaction of the stand-in store: plain values set by the store.
class LinuxStoreTransaction : public PlatformStoreTransaction
{
	public:
		struct Record
		{
				// A fresh record is undefined, without error and for one item; its strings start
				// empty, so their getters return null until the caller fills them.
				Record() :
					state(kUndefined), errorType(kNoError), quantity(1) {}

				int state;
				int errorType;
				int quantity;
				std::string errorString;
				std::string productIdentifier;
				std::string receipt;
				std::string identifier;
				std::string date;
				std::string originalReceipt;
				std::string originalIdentifier;
				std::string originalDate;
		};

	public:
		LinuxStoreTransaction(const Record& record) :
			fRecord(record) {}

	public:
		virtual int GetState() const override { return fRecord.state; }
		virtual int GetErrorType() const override { return fRecord.errorType; }
		virtual const char* GetErrorString() const override { return TextOf(fRecord.errorString); }
		virtual const char* GetProductIdentifier() const override { return TextOf(fRecord.productIdentifier); }
		virtual const char* GetReceipt() const override { return TextOf(fRecord.receipt); }
		// The record has no field for a signature, so the answer is null.
		virtual const char* GetSignature() const override { return nullptr; }
		virtual const char* GetIdentifier() const override { return TextOf(fRecord.identifier); }
		virtual const char* GetDate() const override { return TextOf(fRecord.date); }
		virtual const char* GetOriginalReceipt() const override { return TextOf(fRecord.originalReceipt); }
		virtual const char* GetOriginalIdentifier() const override { return TextOf(fRecord.originalIdentifier); }
		virtual const char* GetOriginalDate() const override { return TextOf(fRecord.originalDate); }
		virtual int GetQuantity() const override { return fRecord.quantity; }

	public:
		// Here empty strings stay empty, unlike in the getters.
		const Record& GetRecord() const { return fRecord; }

	private:
		// An empty value reads as nil in Lua.
		static const char* TextOf(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

	private:
		Record fRecord;
};

} // namespace Kav

#endif
