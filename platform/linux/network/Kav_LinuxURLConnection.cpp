/*
 * Runs one HTTP request and tells a Lua listener how it ended. Start creates the object on the
 * heap, where it enters the live set and starts its transfer; the body then gathers in fData.
 * DidFinish hands it over as a file or as text, DidFail hands over the reason, and both delete the
 * object. The live set is held by reference and must outlive its connections.
 */
#include "Kav_LinuxURLConnection.h"

#include "Kav_LuaResource.h"
#include "Kav_ServiceEvent.h"

#include <stdio.h>
#include <unistd.h>

namespace Kav
{

namespace
{

// True when the bytes are well-formed UTF-8.
bool
IsUTF8(const std::string& text)
{
	// Unsigned, so that the shifts bring in no sign bits. For 0xc3 0xa9, 0xc3 >> 5 is 6, so one
	// byte follows, and 0xa9 >> 6 is 2, as it must be.
	const unsigned char* p = (const unsigned char*)text.data();
	const unsigned char* end = p + text.size();
	while (p < end)
	{
		unsigned char c = *p++;
		int follow = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1
			: (c >> 4) == 0xe                       ? 2
			: (c >> 3) == 0x1e                      ? 3
													: -1;
		if (follow < 0 || end - p < follow) { return false; }
		for (int i = 0; i < follow; i++)
		{
			if ((*p++ >> 6) != 0x2) { return false; }
		}
	}
	return true;
}

} // namespace

LinuxURLConnection::LinuxURLConnection(LinuxHttpSession& session, Set& live, const char* url, LuaResource* listener, const std::string& filePath) :
	fLive(live),
	fUrl(url ? url : ""),
	fResource(listener),
	fFilePath(filePath),
	fTransfer(session, *this)
{
	fLive.insert(this);
}

LinuxURLConnection::~LinuxURLConnection()
{
	// Changes the set, so a loop that deletes its connections must not keep an iterator to the one
	// being deleted.
	fLive.erase(this);
}

LinuxURLConnection*
LinuxURLConnection::Start(LinuxHttpSession& session, Set& live, const HttpRequestOptions& request,
	LuaResource* listener, const std::string& filePath)
{
	LinuxURLConnection* connection = new LinuxURLConnection(session, live, request.url.c_str(), listener, filePath);
	std::string error;
	if (!connection->fTransfer.Start(request, error))
	{
		connection->DispatchError(error.c_str());
		delete connection;
		return nullptr;
	}
	// The pointer is good only while it is in the live set, since the connection deletes itself at
	// its end.
	return connection;
}

LinuxURLConnection*
LinuxURLConnection::Refuse(const char* url, LuaResource* listener, const char* description)
{
	std::unique_ptr<LuaResource> resource(listener);
	if (resource)
	{
		NetworkRequestEvent event(url ? url : "", description);
		event.DispatchEvent(*resource);
	}
	return nullptr;
}

void
LinuxURLConnection::DidReceiveResponse(LinuxHttpTransfer&)
{
	fData.clear();
}

void
LinuxURLConnection::DidReceiveData(LinuxHttpTransfer&, const char* bytes, size_t length)
{
	fData.append(bytes, length);
}

void
LinuxURLConnection::DidFinish(LinuxHttpTransfer& transfer)
{
	std::string response;
	if (!fFilePath.empty())
	{
		// Whole or not at all: a temporary file renamed over the target.
		std::string temporary = fFilePath + ".partial";
		FILE* file = fopen(temporary.c_str(), "wb");
		bool isWritten = file && fwrite(fData.data(), 1, fData.size(), file) == fData.size();
		// fclose comes first so that the file is closed even after a short write; it also reports
		// bytes that fail to leave the buffer.
		isWritten = file && fclose(file) == 0 && isWritten;
		if (!isWritten || rename(temporary.c_str(), fFilePath.c_str()) != 0)
		{
			unlink(temporary.c_str());
			DispatchError("The response could not be written to its file.");
			delete this;
			return;
		}
		response = fFilePath;
	}
	else if (IsUTF8(fData))
	{
		response = fData;
	}

	// Bytes that are not UTF-8 leave the response empty, but the status still reaches the
	// listener.
	if (fResource)
	{
		NetworkRequestEvent event(fUrl.c_str(), response.c_str(), transfer.GetStatus(), nullptr);
		event.DispatchEvent(*fResource);
	}
	delete this;
}

void
LinuxURLConnection::DidFail(LinuxHttpTransfer&, int, const char* description)
{
	DispatchError(description);
	delete this;
}

void
LinuxURLConnection::DispatchError(const char* description)
{
	if (!fResource) { return; }
	NetworkRequestEvent event(fUrl.c_str(), description);
	event.DispatchEvent(*fResource);
}

} // namespace Kav
