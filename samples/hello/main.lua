print("hello from Orvane")
