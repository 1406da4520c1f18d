/*
 * Checks how an HTTP transfer fails, against a local server with a self-signed certificate and
 * with a file URL. Each test hands a Recorder to a transfer, starts it and pumps the session
 * itself. The callbacks run into the Recorder, whose fDone flag ends the pumping loop.
 */
#include "Kav_LinuxHttpSession.h"
#include "Kav_LinuxHttpTransfer.h"

#include "SelfSignedServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace
{

class Recorder : public Kav::MHttpTransferClient
{
	public:
		virtual void DidReceiveResponse(Kav::LinuxHttpTransfer&) override { fResponded = true; }
		virtual void DidReceiveData(Kav::LinuxHttpTransfer&, const char*, size_t) override {}
		virtual void DidFinish(Kav::LinuxHttpTransfer&) override { fDone = true; }
		virtual void DidFail(Kav::LinuxHttpTransfer&, int, const char* description) override
		{
			// Failing counts as done too, so the loops end on either outcome and fError tells them
			// apart.
			fDone = true;
			fError = description;
		}

		bool fResponded = false;
		bool fDone = false;
		std::string fError;
};

} // namespace

TEST(LinuxHttps, AnUntrustedCertificateFails)
{
	SelfSignedServer server;
	Kav::LinuxHttpSession session;
	Recorder recorder;
	// Declared after the session and the recorder it refers to, so it is destroyed before them.
	Kav::LinuxHttpTransfer transfer(session, recorder);
	Kav::HttpRequestOptions request;
	request.url = server.Url();
	request.method = "GET";
	// The time limits are backstops: a loaded machine may take seconds for
	// the handshake, and only the certificate may end it.
	request.timeoutSeconds = 60;
	std::string error;
	ASSERT_TRUE(transfer.Start(request, error)) << error;

	auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
	while (!recorder.fDone && std::chrono::steady_clock::now() < deadline)
	{
		session.Pump();
		std::this_thread::sleep_for(std::chrono::milliseconds(2));
	}
	ASSERT_TRUE(recorder.fDone);
	EXPECT_FALSE(recorder.fResponded);
	EXPECT_NE(std::string::npos, recorder.fError.find("certificate")) << recorder.fError;
}

TEST(LinuxHttps, OnlyWebSchemes)
{
	Kav::LinuxHttpSession session;
	Recorder recorder;
	Kav::LinuxHttpTransfer transfer(session, recorder);
	Kav::HttpRequestOptions request;
	request.url = "file:///etc/hostname";
	std::string error;
	// Start accepts the URL; the refusal is expected later, through DidFail while pumping.
	ASSERT_TRUE(transfer.Start(request, error));
	for (int i = 0; i < 100 && !recorder.fDone; i++) { session.Pump(); }
	EXPECT_TRUE(recorder.fDone);
	EXPECT_FALSE(recorder.fResponded);
	EXPECT_FALSE(recorder.fError.empty());
}
