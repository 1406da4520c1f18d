#include "Kav_LinuxHttpSession.h"
#include "Kav_LinuxHttpTransfer.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace
{

// A TLS server on 127.0.0.1 with a certificate of its own making, which no
// system store trusts. It serves one connection.
class SelfSignedServer
{
	public:
		SelfSignedServer()
		{
			EVP_PKEY* key = EVP_EC_gen("P-256");
			X509* certificate = X509_new();
			X509_set_version(certificate, 2);
			ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
			X509_gmtime_adj(X509_getm_notBefore(certificate), 0);
			X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
			X509_NAME* name = X509_get_subject_name(certificate);
			X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, (const unsigned char*)"127.0.0.1", -1, -1, 0);
			X509_set_issuer_name(certificate, name);
			X509_set_pubkey(certificate, key);
			X509_sign(certificate, key, EVP_sha256());

			fContext = SSL_CTX_new(TLS_server_method());
			SSL_CTX_use_certificate(fContext, certificate);
			SSL_CTX_use_PrivateKey(fContext, key);
			X509_free(certificate);
			EVP_PKEY_free(key);

			fListener = socket(AF_INET, SOCK_STREAM, 0);
			sockaddr_in address = {};
			address.sin_family = AF_INET;
			address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
			bind(fListener, (sockaddr*)&address, sizeof(address));
			socklen_t length = sizeof(address);
			getsockname(fListener, (sockaddr*)&address, &length);
			fPort = ntohs(address.sin_port);
			listen(fListener, 1);
			fThread = std::thread([this]
				{ Serve(); });
		}

		~SelfSignedServer()
		{
			shutdown(fListener, SHUT_RDWR);
			close(fListener);
			fThread.join();
			SSL_CTX_free(fContext);
		}

		std::string Url() const { return "https://127.0.0.1:" + std::to_string(fPort) + "/"; }

	private:
		void Serve()
		{
			int client = accept(fListener, nullptr, nullptr);
			if (client < 0) { return; }
			SSL* ssl = SSL_new(fContext);
			SSL_set_fd(ssl, client);
			if (SSL_accept(ssl) == 1)
			{
				const char answer[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
				SSL_write(ssl, answer, sizeof(answer) - 1);
			}
			SSL_free(ssl);
			close(client);
		}

		SSL_CTX* fContext;
		int fListener;
		int fPort;
		std::thread fThread;
};

class Recorder : public Kav::MHttpTransferClient
{
	public:
		virtual void DidReceiveResponse(Kav::LinuxHttpTransfer&) override { fResponded = true; }
		virtual void DidReceiveData(Kav::LinuxHttpTransfer&, const char*, size_t) override {}
		virtual void DidFinish(Kav::LinuxHttpTransfer&) override { fDone = true; }
		virtual void DidFail(Kav::LinuxHttpTransfer&, int, const char* description) override
		{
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
	ASSERT_TRUE(transfer.Start(request, error));
	for (int i = 0; i < 100 && !recorder.fDone; i++) { session.Pump(); }
	EXPECT_TRUE(recorder.fDone);
	EXPECT_FALSE(recorder.fResponded);
	EXPECT_FALSE(recorder.fError.empty());
}
