#pragma once

namespace kxencrypt
{

class Certificate;

// The root certificate of the test environment (test = true) or of production, as configured in
// IRootCertificateSettings; callers pass the value of the setting "UseTestMasterKeys". A root is
// parsed on the first call that finds it configured and acceptable (a self-signed certificate
// authority whose signature verifies) and kept for the life of the process. Until then the
// result is an invalid certificate, which verifies nothing; the reason is logged at level 300.
const Certificate& GetRootCertificate(bool test);

} // namespace kxencrypt
