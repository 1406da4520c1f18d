/*
 * Makes a throwaway P-256 key and certificate in memory and hands one accepted connection to a
 * background thread. The constructor finishes the SSL context before it starts the thread, so
 * Serve reads it without a lock. The destructor closes the listener, joins the thread and only
 * then frees the context Serve may be using.
 */
#ifndef SelfSignedServer_H
#define SelfSignedServer_H

#include "LoopbackListener.h"

#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <string>
#include <thread>

// The tests' TLS server: on 127.0.0.1, with a certificate of its own making
// that no system store trusts. It serves one connection with a plain "ok"
// page, if the client goes on with the handshake.
class SelfSignedServer
{
	public:
		SelfSignedServer() :
			fListener(1)
		{
			EVP_PKEY* key = EVP_EC_gen("P-256");
			X509* certificate = X509_new();
			X509_set_version(certificate, 2);
			ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
			X509_gmtime_adj(X509_getm_notBefore(certificate), 0);
			X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
			X509_NAME* name = X509_get_subject_name(certificate);
			X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, (const unsigned char*)"127.0.0.1", -1, -1, 0);
			// The issuer is the subject itself, and signing comes last because the signature
			// covers the fields set above.
			X509_set_issuer_name(certificate, name);
			X509_set_pubkey(certificate, key);
			X509_sign(certificate, key, EVP_sha256());

			fContext = SSL_CTX_new(TLS_server_method());
			SSL_CTX_use_certificate(fContext, certificate);
			SSL_CTX_use_PrivateKey(fContext, key);
			// The context holds its own references, so these calls drop only the constructor's.
			X509_free(certificate);
			EVP_PKEY_free(key);

			fThread = std::thread([this]
				{ Serve(); });
		}

		~SelfSignedServer()
		{
			fListener.Close();
			fThread.join();
			SSL_CTX_free(fContext);
		}

		SelfSignedServer(const SelfSignedServer&) = delete;
		SelfSignedServer& operator=(const SelfSignedServer&) = delete;

		std::string Url() const { return fListener.Url("https"); }

	private:
		void Serve()
		{
			int client = accept(fListener.Socket(), nullptr, nullptr);
			if (client < 0) { return; }
			SSL* ssl = SSL_new(fContext);
			SSL_set_fd(ssl, client);
			if (SSL_accept(ssl) == 1)
			{
				const char answer[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
				// The minus one keeps the terminating NUL off the wire.
				SSL_write(ssl, answer, sizeof(answer) - 1);
			}
			SSL_free(ssl);
			close(client);
		}

		LoopbackListener fListener;
		SSL_CTX* fContext;
		std::thread fThread;
};

#endif
