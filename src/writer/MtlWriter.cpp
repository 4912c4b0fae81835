#include "consumer/OBJConsumerImpl.h"
