#ifndef Kav_NetworkRequestParameters_H
#define Kav_NetworkRequestParameters_H

#include "Kav_NetworkFileLocation.h"

#include "OrvaneNative.h"

#include <stdint.h>
#include <string>
#include <utility>
#include <vector>

namespace Kav
{

class LuaNetworkRequestListener;

// The arguments of request_native (url, [method], [listener], [params]),
// checked one by one: every problem is logged, and any makes them invalid.
class NetworkRequestParameters
{
	public:
		enum ProgressDirection
		{
			kUnknown = 0,
			kUpload = 1,
			kDownload = 2,
			kNone = 3,
		};

		enum BodyKind
		{
			kNoBody = 0,
			kStringBody,
			kFileBody,
		};

		static const char kTextContentType[];
		static const char kBinaryContentType[];

	public:
		NetworkRequestParameters();
		~NetworkRequestParameters();

		NetworkRequestParameters(const NetworkRequestParameters&) = delete;
		NetworkRequestParameters& operator=(const NetworkRequestParameters&) = delete;

	public:
		// Reads the Lua arguments from index 1; false when they are invalid.
		bool ReadArguments(lua_State* L);

		static int ParseProgressDirection(const char* text);
		static const char* ProgressDirectionName(int direction);

	public:
		bool fIsBodyTypeText;
		bool fIsDebug;
		bool fIsValid;
		bool fHandleRedirects;
		int fProgressDirection;
		int fTimeout;
		std::string fRequestURL;
		std::string fMethod;
		std::vector<std::pair<std::string, std::string>> fRequestHeaders;
		BodyKind fBodyKind;
		// A string body (text as UTF-8, or bytes), or the file of a file body.
		std::string fRequestBody;
		NetworkFileLocation fRequestBodyFile;
		int64_t fRequestBodySize;
		bool fHasResponse;
		NetworkFileLocation fResponse;
		LuaNetworkRequestListener* fListener;
		// Why the request ends with an error before anything is sent, read
		// or written; empty when it may go.
		std::string fRefusal;

	private:
		void Fail(lua_State* L, const char* format, ...) __attribute__((format(printf, 3, 4)));
		bool RefusesFileName(lua_State* L, const char* what, const std::string& filename);
		void ReadHeaders(lua_State* L, int index);
		void ReadBodyType(lua_State* L, int index);
		bool ReadBody(lua_State* L, int index, bool& hasContentType);
		void ReadProgress(lua_State* L, int index);
		void ReadResponse(lua_State* L, int index);
		void ReadOptions(lua_State* L, int index);
		// _network_pathForFile(filename, baseDirectory at index) into options.
		static bool PathForFile(lua_State* L, int baseDirectoryIndex, NetworkFileLocation& options);
};

} // namespace Kav

#endif
