// Writes the seed corpus of every fuzz target: fuzz_seeds DIR makes
// DIR/<target>/ with small valid inputs of each reader's format.
#include "Kav_Archive.h"
#include "Kav_File.h"
#include "Kav_LinuxFeed.h"
#include "Kav_LinuxJPEG.h"
#include "Kav_LinuxPNG.h"
#include "Kav_PreferenceValue.h"

#include "JPEGTestSupport.h"

#include "lauxlib.h"
#include "lua.h"

#include <math.h>
#include <sndfile.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <jpeglib.h>
#include <png.h>

#include <string>
#include <vector>

namespace
{

typedef std::vector<uint8_t> Bytes;

// Replaces a file that is already there. The result of fclose counts as well, because buffered
// bytes may reach the disk only then and a full disk may show no earlier.
bool
WriteFile(const std::string& path, const Bytes& bytes)
{
	FILE* file = fopen(path.c_str(), "wb");
	if (!file) { return false; }
	// An empty vector may have a null data pointer, so nothing is passed to fwrite; the file is
	// still made, with no bytes.
	bool written = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
	return fclose(file) == 0 && written;
}

// A file that cannot be opened gives the same result as an empty one, so callers cannot tell the
// two apart.
Bytes
ReadFile(const std::string& path)
{
	Bytes bytes;
	FILE* file = fopen(path.c_str(), "rb");
	if (!file) { return bytes; }
	// An int, not a byte, so that a 0xFF in the file is not taken for EOF.
	int c;
	while ((c = fgetc(file)) != EOF) { bytes.push_back((uint8_t)c); }
	fclose(file);
	return bytes;
}

// The writer lua_dump calls with one piece of the chunk after another; returning 0 tells it to go
// on.
int
AppendChunk(lua_State*, const void* p, size_t size, void* out)
{
	Bytes& bytes = *(Bytes*)out;
	bytes.insert(bytes.end(), (const uint8_t*)p, (const uint8_t*)p + size);
	return 0;
}

// The engine's precompiled form of a Lua source.
Bytes
Compile(const char* source)
{
	Bytes bytes;
	lua_State* L = luaL_newstate();
	// Loading leaves the function on top of the stack, where lua_dump looks for it. A source that
	// does not parse gives empty bytes, not an error.
	if (luaL_loadstring(L, source) == 0) { lua_dump(L, AppendChunk, &bytes); }
	lua_close(L);
	return bytes;
}

// Between them these use constants of several types, varargs, upvalues, nested closures, tables
// and each kind of loop. WriteArchives picks entries 2 and 3 by index, so new sources belong at
// the end.
const char* const kSources[] = {
	"return 1",
	"local a, b = ... ; return a + b, 'text', nil, true, 2.5",
	"local n = 0\nlocal function up() n = n + 1; return n end\nreturn up",
	"local t = { x = 1, [2] = 'two', f = function(...) return select('#', ...) end }\n"
	"for k, v in pairs(t) do t[k] = tostring(v) end\nreturn t",
	"return function(a) return function(b) return function(c) return a .. b .. c end end end",
	"local s = 0\nfor i = 1, 10 do if i % 2 == 0 then s = s + i else s = s - 1 end end\n"
	"while s > 0 do s = s - 3 end\nrepeat s = s + 1 until s > 2\nreturn s",
};

bool
WriteBytecode(const std::string& dir)
{
	int i = 0;
	for (const char* source : kSources)
	{
		// Named by position, chunk0 to chunk5, so reordering the sources changes which file holds
		// which.
		if (!WriteFile(dir + "/chunk" + std::to_string(i++), Compile(source))) { return false; }
	}
	return true;
}

bool
WriteArchives(const std::string& dir, const std::string& scratch)
{
	std::string main = scratch + "/main.lu";
	std::string config = scratch + "/config.lu";
	std::string empty = scratch + "/empty.lu";
	std::string dotted = scratch + "/a.b.lu";
	// Serialize takes paths, not bytes, so its inputs must be on disk first. One of them has no
	// bytes at all, and one has a second dot in its name.
	if (!WriteFile(main, Compile(kSources[2])) || !WriteFile(config, Compile("application = { fps = 60 }"))
		|| !WriteFile(empty, Bytes()) || !WriteFile(dotted, Compile(kSources[3])))
	{
		return false;
	}

	struct Set
	{
			const char* name;
			std::vector<std::string> paths;
	};
	// One member, several members with the empty one last, and an archive whose only member is
	// empty.
	const Set sets[] = { { "one", { main } }, { "game", { config, main, dotted, empty } }, { "empty", { empty } } };
	for (const Set& set : sets)
	{
		std::string archive = scratch + "/" + set.name + ".orvane-archive";
		std::vector<const char*> paths;
		// The pointers belong to the strings in set.paths, which stay unchanged until Serialize
		// has returned.
		for (const std::string& path : set.paths) { paths.push_back(path.c_str()); }
		if (!Kav::Archive::Serialize(archive.c_str(), (int)paths.size(), paths.data())) { return false; }
		// The archive is built in scratch and copied under its bare set name, so the seed folder
		// receives nothing but finished seeds.
		if (!WriteFile(dir + "/" + set.name, ReadFile(archive))) { return false; }
	}
	return true;
}

bool
WriteJSON(const std::string& dir)
{
	// The doubled backslashes leave the escapes for the JSON reader to resolve, among them a
	// surrogate pair. The last text starts with a comment, which strict JSON does not have.
	const char* const texts[] = {
		"{\"name\":\"player\",\"score\":1250,\"alive\":true,\"items\":[\"key\",null,3.5e2,-0.25]}",
		"[1,2,[3,[4,{}]],\"\\u00e9\\n\\t\\\"\\\\\\/\",{\"a\":{\"b\":[]}}]",
		"  \"just a string \\ud83d\\ude00\"  ",
		"-12.5e-3",
		"{\"levels\":[{\"id\":1,\"stars\":3},{\"id\":2,\"stars\":0}],\"sound\":false,\"x\":null}",
		"/* comment */ [true, false] ",
	};
	int i = 0;
	for (const char* text : texts)
	{
		// The length comes from strlen, so the terminating zero is not part of the seed.
		if (!WriteFile(dir + "/doc" + std::to_string(i++), Bytes(text, text + strlen(text)))) { return false; }
	}
	return true;
}

Bytes
Pixels(uint32_t width, uint32_t height)
{
	Bytes pixels(width * height * 4);
	// A fixed pattern, so each run writes the same pixels, and one that varies in the fourth byte
	// too. Byte 5 is 5 * 37 + 1 * 11 = 196; byte 7 is 259 + 11 = 270, kept as 14.
	for (size_t i = 0; i < pixels.size(); i++) { pixels[i] = (uint8_t)(i * 37 + (i >> 2) * 11); }
	return pixels;
}

// 16-bit colour with alpha and 16-bit gray.
bool
WriteDeepPNGs(const std::string& dir)
{
	// In libpng's simplified interface the linear formats are the ones with 16-bit samples.
	const png_uint_32 formats[] = { PNG_FORMAT_LINEAR_RGB_ALPHA, PNG_FORMAT_LINEAR_Y };
	for (png_uint_32 format : formats)
	{
		png_image image;
		// libpng expects the structure zeroed, with the version set, before it is used.
		memset(&image, 0, sizeof(image));
		image.version = PNG_IMAGE_VERSION;
		image.width = 9;
		image.height = 5;
		image.format = format;
		// PNG_IMAGE_SIZE counts bytes and a sample has two: 9 * 5 pixels of four channels are 360
		// bytes, so 180 samples; gray needs 45.
		std::vector<uint16_t> samples(PNG_IMAGE_SIZE(image) / 2);
		// The cast wraps: sample 15 is 61502, and sample 16 would be 65601 and becomes 65.
		for (size_t i = 0; i < samples.size(); i++) { samples[i] = (uint16_t)(i * 4099 + 17); }
		// The channel count, 4 or 1, keeps the two file names apart.
		std::string name = dir + "/9x5-16bit-" + std::to_string(PNG_IMAGE_SAMPLE_CHANNELS(format)) + ".png";
		// The first zero keeps the samples at 16 bits instead of converting them to 8; the second
		// says that the rows are packed.
		if (!png_image_write_to_file(&image, name.c_str(), 0, samples.data(), 0, nullptr)) { return false; }
	}
	return true;
}

bool
WritePNGs(const std::string& dir)
{
	const uint32_t sizes[][2] = { { 1, 1 }, { 3, 2 }, { 16, 16 }, { 33, 7 } };
	for (const auto& size : sizes)
	{
		Bytes pixels = Pixels(size[0], size[1]);
		std::string name = dir + "/" + std::to_string(size[0]) + "x" + std::to_string(size[1]) + ".png";
		if (!Kav_WritePNG(name.c_str(), (int)size[0], (int)size[1], pixels.data(), (int)size[0] * 4)) { return false; }
	}
	return WriteDeepPNGs(dir);
}

// An APP1 block with one EXIF orientation, inserted after the start marker.
Bytes
WithOrientation(const Bytes& jpeg, int orientation)
{
	// Only one byte depends on the argument, so the block has the same size for every orientation.
	const uint8_t exif[] = {
		0xFF,
		0xE1,
		0x00,
		0x22,
		'E',
		'x',
		'i',
		'f',
		0,
		0,
		'I',
		'I',
		0x2A,
		0x00,
		0x08,
		0x00,
		0x00,
		0x00,
		0x01,
		0x00,
		0x12,
		0x01,
		0x03,
		0x00,
		0x01,
		0x00,
		0x00,
		0x00,
		(uint8_t)orientation,
		0x00,
		0x00,
		0x00,
		0x00,
		0x00,
		0x00,
		0x00,
	};
	// The start marker is two bytes and has to stay first, so the input must be at least that
	// long.
	Bytes result(jpeg.begin(), jpeg.begin() + 2);
	result.insert(result.end(), exif, exif + sizeof(exif));
	result.insert(result.end(), jpeg.begin() + 2, jpeg.end());
	return result;
}

// A print file of four inks (with the Adobe marker libjpeg writes for them).
bool
WriteInkJPEG(const std::string& path, J_COLOR_SPACE colorSpace)
{
	// Pixels makes four bytes a pixel, which here serve as the four inks.
	Bytes inks = Pixels(12, 10);
	JPEGFixture fixture;
	fixture.width = 12;
	fixture.height = 10;
	// The fixture holds only a pointer, so the inks have to live until it has been written.
	fixture.pixels = &inks;
	fixture.inks = true;
	fixture.inkSpace = colorSpace;
	return WriteJPEGFixture(path, fixture);
}

bool
WriteJPEGs(const std::string& dir)
{
	// JPEG works in blocks of 8 by 8. These sizes give less than a block, exactly one, one pixel
	// over in both directions (17 = 2 * 8 + 1, 9 = 8 + 1), and several whole blocks.
	const uint32_t sizes[][2] = { { 1, 1 }, { 8, 8 }, { 17, 9 }, { 40, 24 } };
	char message[256];
	for (const auto& size : sizes)
	{
		Bytes pixels = Pixels(size[0], size[1]);
		std::string name = dir + "/" + std::to_string(size[0]) + "x" + std::to_string(size[1]) + ".jpg";
		if (!Kav_WriteJPEG(name.c_str(), size[0], size[1], pixels.data(), 75, message, sizeof(message))) { return false; }
	}
	if (!WriteInkJPEG(dir + "/12x10-cmyk.jpg", JCS_CMYK) || !WriteInkJPEG(dir + "/12x10-ycck.jpg", JCS_YCCK))
	{
		return false;
	}
	// Reads back a file the loop above wrote, so that size must stay in the list.
	Bytes plain = ReadFile(dir + "/17x9.jpg");
	// A half turn and the two quarter turns; the quarter turns swap the sides, which shows because
	// 17 and 9 differ.
	for (int orientation : { 3, 6, 8 })
	{
		if (!WriteFile(dir + "/17x9-exif" + std::to_string(orientation) + ".jpg", WithOrientation(plain, orientation))) { return false; }
	}
	return true;
}

// A row: the type tag, then the value's bytes (scalars little-endian).
bool
WritePreferenceRows(const std::string& dir)
{
	struct Row
	{
			int type;
			Bytes bytes;
	};
	// Many of the values lie at the edge of their type. Low byte first, 0xFF 0xFF 0xFF 0x7F is
	// 2147483647, the largest signed 32-bit number. The strings hold text that reads as a number
	// or a boolean, one of them of very large magnitude.
	const Row rows[] = {
		{ Kav::PreferenceValue::kTypeBoolean, { 1 } },
		{ Kav::PreferenceValue::kTypeSignedInteger8, { 0x80 } },
		{ Kav::PreferenceValue::kTypeSignedInteger16, { 0x34, 0x12 } },
		{ Kav::PreferenceValue::kTypeSignedInteger32, { 0xFF, 0xFF, 0xFF, 0x7F } },
		{ Kav::PreferenceValue::kTypeSignedInteger64, { 0, 0, 0, 0, 0, 0, 0, 0x80 } },
		{ Kav::PreferenceValue::kTypeUnsignedInteger8, { 200 } },
		{ Kav::PreferenceValue::kTypeUnsignedInteger16, { 0xFF, 0xFF } },
		{ Kav::PreferenceValue::kTypeUnsignedInteger32, { 1, 0, 0, 0x80 } },
		{ Kav::PreferenceValue::kTypeUnsignedInteger64, { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF } },
		{ Kav::PreferenceValue::kTypeFloatSingle, { 0x00, 0x00, 0xC0, 0x3F } },
		{ Kav::PreferenceValue::kTypeFloatDouble, { 0, 0, 0, 0, 0, 0, 0xF0, 0x43 } },
		{ Kav::PreferenceValue::kTypeString, { '3', '.', '5' } },
		{ Kav::PreferenceValue::kTypeString, { 't', 'r', 'u', 'e' } },
		{ Kav::PreferenceValue::kTypeString, { '-', '1', 'e', '3', '0', '0' } },
	};
	int i = 0;
	for (const Row& row : rows)
	{
		// The tag takes a single byte, so the type's value has to fit in one.
		Bytes bytes(1, (uint8_t)row.type);
		bytes.insert(bytes.end(), row.bytes.begin(), row.bytes.end());
		if (!WriteFile(dir + "/row" + std::to_string(i++), bytes)) { return false; }
	}
	return true;
}

// A short tone in every container and encoding the sound decoder reads.
bool
WriteSounds(const std::string& dir, const std::string& scratch)
{
	struct Sound
	{
			const char* name;
			int format;
			int channels;
			int rate;
	};
	// The names carry the extension of their container and must be unique, as each is a file in
	// both scratch and the seed folder.
	const Sound sounds[] = {
		{ "pcm16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050 },
		{ "u8-stereo.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 2, 8000 },
		{ "float-stereo.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 44100 },
		{ "three-channels.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 3, 11025 },
		{ "ima-adpcm.wav", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 1, 8000 },
		{ "ms-adpcm.wav", SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM, 2, 8000 },
		{ "ulaw.wav", SF_FORMAT_WAV | SF_FORMAT_ULAW, 1, 8000 },
		{ "pcm32.w64", SF_FORMAT_W64 | SF_FORMAT_PCM_32, 1, 16000 },
		{ "pcm16.rf64", SF_FORMAT_RF64 | SF_FORMAT_PCM_16, 1, 16000 },
		{ "pcm16.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 2, 22050 },
		{ "double.aiff", SF_FORMAT_AIFF | SF_FORMAT_DOUBLE, 1, 8000 },
		{ "pcm16.caf", SF_FORMAT_CAF | SF_FORMAT_PCM_16, 1, 22050 },
		{ "alac.caf", SF_FORMAT_CAF | SF_FORMAT_ALAC_16, 2, 22050 },
		{ "pcm16.au", SF_FORMAT_AU | SF_FORMAT_PCM_16, 1, 8000 },
		{ "pcm16.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 22050 },
		{ "pcm24-stereo.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 2, 44100 },
		{ "vorbis.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 22050 },
		{ "vorbis-stereo.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100 },
		{ "opus.ogg", SF_FORMAT_OGG | SF_FORMAT_OPUS, 1, 48000 },
		{ "layer3.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1, 22050 },
	};
	// Short enough for small seeds: 75 ms at 8000 frames a second, about 27 ms at 22050.
	const int kFrames = 600;
	for (const Sound& sound : sounds)
	{
		SF_INFO info;
		memset(&info, 0, sizeof(info));
		info.format = sound.format;
		info.channels = sound.channels;
		info.samplerate = sound.rate;
		// A library built without an encoder leaves that seed out.
		if (!sf_format_check(&info)) { continue; }

		std::string path = scratch + "/" + sound.name;
		SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
		// A format that passes the check but cannot be opened is left out as well, without failing
		// the run.
		if (!file) { continue; }
		std::vector<short> samples((size_t)kFrames * sound.channels);
		for (size_t i = 0; i < samples.size(); i++)
		{
			// Samples are interleaved: i / channels is the frame and i % channels the channel, and
			// each channel gets its own pitch. In stereo, sample 5 is frame 2 of channel 1: 12000
			// * sin(2 * 0.08), cut to 1911.
			samples[i] = (short)(12000.0 * sin((double)(i / sound.channels) * (0.05 + 0.03 * (i % sound.channels))));
		}
		sf_count_t written = sf_writef_short(file, samples.data(), kFrames);
		// Closing completes the file's header and last blocks, so it has to come before the file
		// is read back.
		sf_close(file);
		// Once a file is open, a short write counts as a failure, not as a missing encoder.
		if (written != kFrames || !WriteFile(dir + "/" + sound.name, ReadFile(path))) { return false; }
	}
	return true;
}

// Feed texts: a few whole feeds, and one entry of every kind with a value
// for each of its fields (numbers or strings by the field's name).
bool
WriteFeeds(const std::string& dir)
{
	// The first feed has no entries. The later ones put entries in rising frame order, and the
	// controller feed attaches a pad before using it and detaches it at the end.
	const char* const texts[] = {
		"[]",
		"[\n  {\"frame\": 1, \"kind\": \"accelerometer\", \"x\": 0.5, \"y\": -1, \"z\": 0},\n"
		"  {\"frame\": 3, \"kind\": \"key\", \"name\": \"a\", \"phase\": \"down\", \"shift\": true}\n]",
		"[{\"frame\": 2, \"kind\": \"controllerAttach\", \"id\": \"pad1\", \"name\": \"Pad\"},"
		" {\"frame\": 4, \"kind\": \"controllerButton\", \"id\": \"pad1\", \"button\": \"buttonA\", \"pressed\": true},"
		" {\"frame\": 5, \"kind\": \"controllerAxis\", \"id\": \"pad1\", \"axis\": 1, \"value\": -0.5},"
		" {\"frame\": 9, \"kind\": \"controllerDetach\", \"id\": \"pad1\"}]",
		"[{\"frame\": 1, \"kind\": \"location\", \"latitude\": 48.85, \"longitude\": 2.35, \"altitude\": 35,"
		" \"accuracy\": 5, \"speed\": 1.5, \"direction\": 90, \"time\": 1700000000},"
		" {\"frame\": 2, \"kind\": \"locationError\", \"code\": 1, \"message\": \"denied\"}]",
		"[{\"frame\": 1, \"kind\": \"character\", \"text\": \"h\\u00e9\\n\"}]",
	};
	int i = 0;
	for (const char* text : texts)
	{
		if (!WriteFile(dir + "/feed" + std::to_string(i++), Bytes(text, text + strlen(text)))) { return false; }
	}

	// Fields not named here are written as strings, so a new field that takes a number has to be
	// added.
	const char* const numeric[] = { "x", "y", "z", "latitude", "longitude", "altitude", "accuracy", "speed",
		"direction", "time", "code", "geographic", "magnetic", "axis", "value", "button" };
	// Goes by the reader's own table, so a new kind gets a seed without a change here.
	for (const Kav::LinuxFeed::Kind& kind : Kav::LinuxFeed::Kinds())
	{
		std::string entry = std::string("[{\"frame\": 2, \"kind\": \"") + kind.name + "\"";
		std::string fields = kind.fields;
		size_t start = 0;
		while (start < fields.size())
		{
			size_t end = fields.find(',', start);
			// The last field has no comma after it; it ends with the text, and start then lies
			// past the end and stops the loop.
			if (end == std::string::npos) { end = fields.size(); }
			std::string field = fields.substr(start, end - start);
			start = end + 1;
			while (!field.empty() && (field[0] == ' ' || field[0] == '\n')) { field.erase(0, 1); }
			// Takes off question marks and spaces in whatever order they stand, so \" speed?\"
			// gives the key speed.
			while (!field.empty() && (field.back() == '?' || field.back() == ' ')) { field.pop_back(); }
			// A trailing or doubled comma leaves an empty piece, which would otherwise become an
			// entry with an empty key.
			if (field.empty()) { continue; }
			bool isNumber = false;
			for (const char* name : numeric) { isNumber = isNumber || field == name; }
			// A listed field such as speed adds "speed": 1, and one such as message adds
			// "message": "a".
			entry += ", \"" + field + "\": " + (isNumber ? std::string("1") : "\"a\"");
		}
		entry += "}]";
		if (!WriteFile(dir + "/kind-" + kind.name, Bytes(entry.begin(), entry.end()))) { return false; }
	}
	return true;
}

} // namespace

int
main(int argc, char* argv[])
{
	if (argc != 2)
	{
		fprintf(stderr, "usage: fuzz_seeds DIR\n");
		return 2;
	}
	std::string root = argv[1];
	std::string scratch = root + "/.scratch";
	// The empty name is the root itself and stands first, since the other folders are made inside
	// it. Folders already there are kept, so a second run writes over the seeds of the first.
	for (const char* name : { "", "/.scratch", "/archive", "/bytecode", "/json", "/png", "/jpeg", "/preferences",
			 "/sound", "/feed" })
	{
		std::string dir = root + name;
		if (!Kav_FileExists(dir.c_str()) && !Kav_MakeDirectory(dir.c_str()))
		{
			fprintf(stderr, "fuzz_seeds: cannot make %s\n", dir.c_str());
			return 1;
		}
	}
	// Stops at the first writer that fails: later ones do not run, and seeds already written stay.
	bool done = WriteBytecode(root + "/bytecode") && WriteArchives(root + "/archive", scratch)
		&& WriteJSON(root + "/json") && WritePNGs(root + "/png") && WriteJPEGs(root + "/jpeg")
		&& WritePreferenceRows(root + "/preferences") && WriteSounds(root + "/sound", scratch)
		&& WriteFeeds(root + "/feed");
	// Comes before the result is looked at, so the scratch folder is removed after a failure too.
	Kav_DeleteDirectory(scratch.c_str());
	if (!done)
	{
		fprintf(stderr, "fuzz_seeds: could not write every seed\n");
		return 1;
	}
	return 0;
}
