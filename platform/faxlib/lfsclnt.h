#ifndef LFSCLNT_H
#define LFSCLNT_H
/*
 * The C interface of the LAN fax client library (liblfsclnt.so).
 *
 * Every call returns non-zero on success and zero on failure; after a failure LFSGetLastError()
 * names the reason on the calling thread: a system error number (errno: a refused or timed-out
 * connection, a file that cannot be read) or one of the LFS_E_* codes below. A failed call never
 * leaves it at 0. Text arguments are NUL-terminated 8-bit (Latin-1) strings, except the data of
 * LFSJobAttach, which is the given number of bytes (a NUL among them is shown as '?').
 *
 * The library speaks the HylaFAX client protocol (hfaxd, TCP port 4559). A log-on handle and a
 * job number are 32-bit numbers; a handle lasts until LFSLogout, which frees it even when the
 * server does not answer the QUIT. Texts go to the server quoted, quotes and backslashes escaped.
 * LFSControlJob gives the job three hours from its release to be delivered. LFSGetJobStatus
 * reports the state the server's queue holds, also for a job the same log-on has just submitted.
 *
 * Environment read at log-on:
 *   LFSCLNT_USER           user name sent with USER (default: the log-on name of the process)
 *   LFSCLNT_PASSWORD       password sent with PASS when the server asks for one; when none is
 *                          configured an empty one is sent and the server's answer counts (it asks
 *                          users it does not know for a password too)
 *   LFSCLNT_PASSWORD_FILE  a file holding the password on its first line; it must be a regular
 *                          file readable by its owner only (default ~/.config/lfsclnt/password)
 *   LFSCLNT_TIMEOUT_MS     time-out for connecting and for each server reply (default 30000)
 */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Our own failure codes; bit 29 keeps them apart from system error numbers. */
#define LFS_E_BASE 0x20000000
#define LFS_E_BAD_ARGUMENT (LFS_E_BASE + 1)   /* null pointer, negative length, unknown action */
#define LFS_E_BAD_HANDLE (LFS_E_BASE + 2)     /* no such log-on handle */
#define LFS_E_UNSAFE_TEXT (LFS_E_BASE + 3)    /* CR, LF or NUL in a text */
#define LFS_E_BAD_REPLY (LFS_E_BASE + 4)      /* a reply that does not follow the protocol */
#define LFS_E_CLOSED (LFS_E_BASE + 5)         /* the server closed the connection */
#define LFS_E_HOST_NOT_FOUND (LFS_E_BASE + 6) /* the server name does not resolve */
#define LFS_E_NO_PASSWORD (LFS_E_BASE + 7)    /* no longer reported: see LFSLogin */
#define LFS_E_NOT_REGULAR (LFS_E_BASE + 8)    /* an attachment that is not a regular file */
#define LFS_E_UNSUPPORTED (LFS_E_BASE + 9)    /* an attachment type or job type we cannot send */
#define LFS_E_BAD_SERVER_NAME (LFS_E_BASE + 10)
#define LFS_E_UNKNOWN_STATE (LFS_E_BASE + 11) /* a job state we have no status code for */
/* A refusal by the server: LFS_E_REFUSED + the server's three-digit reply code. */
#define LFS_E_REFUSED (LFS_E_BASE + 0x1000)

/* Largest attachment (file or text) the library reads and sends. */
#define LFS_MAX_ATTACHMENT (16 * 1024 * 1024)

/* The job-information record: strings are NUL-terminated or null (not set). The unnamed fields
 * are reserved and zero. */
typedef struct LfsJobInfo {
    int32_t reserved0;
    const char *reserved4;
    int64_t reserved8;
    const char *reserved16;
    const char *reserved20;
    const char *reserved24;
    const char *delivery;        /* "Direct" */
    const char *senderNumber;    /* the sender's fax number: the station identifier sent */
    const char *jobType;         /* "Fax" */
    const char *recipientNumber; /* the number dialled */
    const char *description;     /* shown with the job on the server */
    int32_t reserved48;
    const char *reserved52;
    uint8_t reserved56[16];
    const char *reserved72;
    const char *reserved76;
    const char *reserved80;
    const char *reserved84;
    int32_t reserved88;
    const char *reserved92;
    const char *reserved96;
    const char *reserved100;
    int32_t reserved104;
    const char *reserved108;
    const char *reserved112;
    const char *reserved116;
    const char *reserved120;
    uint8_t reserved124[28];
} LfsJobInfo;

/* Widths of the seventeen fixed-width fields of a party block (blank-padded, no NUL). */
#define LFS_PARTY_FIELDS 17
#define LFS_PARTY_NAME 0
#define LFS_PARTY_ORGANIZATION 1
#define LFS_PARTY_VOICE 6
#define LFS_PARTY_FAX 7
#define LFS_PARTY_EMAIL 8
#define LFS_PARTY_FAX_NO_COVER 13

typedef struct LfsParty {
    char name[64];          /* 0 */
    char organization[64];  /* 64 */
    char field2[64];        /* 128 */
    char field3[256];       /* 192 */
    char field4[64];        /* 448 */
    char field5[64];        /* 512 */
    char voice[64];         /* 576 */
    char fax[64];           /* 640 */
    char email[128];        /* 704 */
    char field9[64];        /* 832 */
    char field10[32];       /* 896 */
    char field11[32];       /* 928 */
    char field12[32];       /* 960 */
    char faxNoCover[32];    /* 992: the fax number when no cover page is sent */
    char field14[64];       /* 1024 */
    char field15[64];       /* 1088 */
    char field16[64];       /* 1152 */
} LfsParty;

typedef struct LfsCover {
    LfsParty sender;      /* 0 */
    LfsParty recipient;   /* 1216 */
    char subject[64];     /* 2432 */
    char date[64];        /* 2496 */
    int32_t sendCover;    /* 2560: 1 = a cover page is sent, 0 = none */
    char reserved2564[256];
    char reserved2820[256];
    char reserved3076[64];
    int32_t reserved3140;
    int32_t reserved3144;
    int32_t reserved3148;
    int32_t reserved3152;
} LfsCover;

/* Job status codes written into LfsJobStatus.status. */
#define LFS_STATUS_CHANGING 1
#define LFS_STATUS_NEW 10
#define LFS_STATUS_SCHEDULED 11
#define LFS_STATUS_WAITING 12
#define LFS_STATUS_PAUSED 13
#define LFS_STATUS_READY 14
#define LFS_STATUS_SENDING 20
#define LFS_STATUS_FAILED 30
#define LFS_STATUS_RETRYING 31
#define LFS_STATUS_DELIVERED 32

typedef struct LfsJobStatus {
    int32_t status;      /* 0 */
    char state[256];     /* 4: the server's job state word, NUL-terminated */
    char reply[256];     /* 260: the server's reply text, NUL-terminated */
    char text3[256];     /* 516 */
    char text4[256];     /* 772 */
    uint8_t bytes[8];    /* 1028 */
    int32_t number1036;
    int32_t number1040;
    int32_t number1044;
    int32_t number1048;
    int32_t number1052;
} LfsJobStatus;

/* Action of LFSControlJob that releases a job for sending. */
#define LFS_ACTION_SUBMIT 1

int32_t LFSLogin(const char *server, int32_t *handle);
int32_t LFSLogout(int32_t handle);
int32_t LFSAddJob(int32_t handle, const char *owner, const char *jobType, int32_t *jobNumber);
int32_t LFSSetJobInfo(int32_t handle, int32_t jobNumber, const LfsJobInfo *info);
int32_t LFSSetFaxCover(int32_t handle, int32_t jobNumber, const LfsCover *cover, const char *coverText);
int32_t LFSJobAttach(int32_t handle, int32_t jobNumber, int32_t reserved, const char *extension,
                     const char *data, int32_t length, const char *description);
int32_t LFSJobAttachFile(int32_t handle, int32_t jobNumber, int32_t reserved, const char *extension,
                         const char *path, const char *description);
int32_t LFSControlJob(int32_t handle, int32_t jobNumber, int32_t action);
int32_t LFSGetJobStatus(int32_t handle, int32_t jobNumber, LfsJobStatus *status);
int32_t LFSGetLastError(void);

/* The call types, for a loader that resolves the exports by name. */
typedef int32_t (*LFSLoginFn)(const char *, int32_t *);
typedef int32_t (*LFSLogoutFn)(int32_t);
typedef int32_t (*LFSAddJobFn)(int32_t, const char *, const char *, int32_t *);
typedef int32_t (*LFSSetJobInfoFn)(int32_t, int32_t, const LfsJobInfo *);
typedef int32_t (*LFSSetFaxCoverFn)(int32_t, int32_t, const LfsCover *, const char *);
typedef int32_t (*LFSJobAttachFn)(int32_t, int32_t, int32_t, const char *, const char *, int32_t,
                                  const char *);
typedef int32_t (*LFSJobAttachFileFn)(int32_t, int32_t, int32_t, const char *, const char *, const char *);
typedef int32_t (*LFSControlJobFn)(int32_t, int32_t, int32_t);
typedef int32_t (*LFSGetJobStatusFn)(int32_t, int32_t, LfsJobStatus *);
typedef int32_t (*LFSGetLastErrorFn)(void);

#ifdef __cplusplus
} /* extern "C" */

/* The three records without pointers keep their byte layout exactly. */
static_assert(sizeof(LfsParty) == 1216);
static_assert(offsetof(LfsParty, fax) == 640 && offsetof(LfsParty, email) == 704);
static_assert(offsetof(LfsParty, faxNoCover) == 992 && offsetof(LfsParty, field16) == 1152);
static_assert(sizeof(LfsCover) == 3156);
static_assert(offsetof(LfsCover, recipient) == 1216 && offsetof(LfsCover, subject) == 2432);
static_assert(offsetof(LfsCover, date) == 2496 && offsetof(LfsCover, sendCover) == 2560);
static_assert(offsetof(LfsCover, reserved3076) == 3076 && offsetof(LfsCover, reserved3140) == 3140);
static_assert(sizeof(LfsJobStatus) == 1056);
static_assert(offsetof(LfsJobStatus, reply) == 260 && offsetof(LfsJobStatus, bytes) == 1028);
static_assert(offsetof(LfsJobStatus, number1052) == 1052);
#endif

#endif /* LFSCLNT_H */
